/*
 * Turns a template's font and dialog-unit coordinates into a Qt font and pixels, and places
 * windows. DialogFontFor yields a QFont, BaseUnitsOf measures it, and MapDialogRect scales with
 * those units through MulDiv. CenterWindow stands apart and works in pixels only.
 */
#include "platform/layout.h"

#include <algorithm>
#include <cstdlib>

#include <QFontDatabase>
#include <QFontMetrics>

namespace platform {

QFont DialogFontFor(const DialogFont& font)
{
    QFont qfont;
    if (font.faceName == "MS Sans Serif" || font.faceName == "MS Shell Dlg" ||
        font.faceName.empty()) {
        qfont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    } else {
        qfont = QFont(QString::fromStdString(font.faceName));
    }
    // A zero or negative point size falls back to 8.
    qfont.setPointSize(font.pointSize > 0 ? font.pointSize : 8);
    if (font.weight >= 600)
        qfont.setBold(true);
    qfont.setItalic(font.italic);
    return qfont;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // With a width of 338, 338 / 26 = 13 and (13 + 1) / 2 = 7, so an average of 6.5 rounds up.
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of 52 letters, rounded: (width / 26 + 1) / 2.
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Widened first, so that the product of two ints cannot overflow. Division truncates towards
    // zero, so half the divisor is added to the magnitude and the sign is put back last: for (-7,
    // 6, 4), (42 + 2) / 4 = 11 gives -11.
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    // Position and size are converted each on its own, as dialogs are built.
    return QRect(MulDiv(x, units.baseX, 4), MulDiv(y, units.baseY, 8),
                 MulDiv(cx, units.baseX, 4), MulDiv(cy, units.baseY, 8));
}

QRect CenterWindow(QSize size, const QRect& owner, const QRect& workArea)
{
    const QRect around = owner.isEmpty() ? workArea : owner;
    int left = around.left() + (around.width() - size.width()) / 2;
    int top = around.top() + (around.height() - size.height()) / 2;
    // Keep it inside the work area; the top-left corner wins.
    left = std::min(left, workArea.left() + workArea.width() - size.width());
    top = std::min(top, workArea.top() + workArea.height() - size.height());
    // Must follow the std::min steps: a 1000-pixel window in an 800-pixel area starting at 0
    // stands at -200 by now and returns to 0.
    left = std::max(left, workArea.left());
    top = std::max(top, workArea.top());
    return QRect(QPoint(left, top), size);
}

}  // namespace platform
