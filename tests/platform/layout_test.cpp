// Dialog units to pixels, the template font, the static text rules and
// where a window is placed.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>

#include "platform/layout.h"
#include "tests/platform/test_dialogs.h"

namespace {

using namespace wintest;
using platform::DialogBaseUnits;
using platform::MapDialogRect;

// Position and size are rounded separately. In the last row x 13 gives 19.5, so 20, and width 87
// gives 130.5, so 131: the right edge lands on 151, although 100 units alone would map to 150.
TEST(DialogUnits, MapToPixelsRoundingHalvesAwayFromZero)
{
    // Worked by hand with base units 6 x 13: x * 6 / 4, y * 13 / 8.
    const DialogBaseUnits units{6, 13};
    struct Case {
        int x, y, cx, cy;
        QRect pixels;
    };
    const Case cases[] = {
        {129, 7, 50, 14, QRect(194, 11, 75, 23)},  // 193.5, 11.375, 75, 22.75
        {0, 0, 186, 54, QRect(0, 0, 279, 88)},     // 279, 87.75
        {15, 17, 100, 14, QRect(23, 28, 150, 23)}, // 22.5, 27.625
        {13, 18, 87, 8, QRect(20, 29, 131, 13)},   // 19.5, 29.25, 130.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.cx << "," << c.cy);
        EXPECT_EQ(MapDialogRect(units, c.x, c.y, c.cx, c.cy), c.pixels);
    }
    // -3 / 2 is -1.5 and becomes -2, whichever operand carries the sign. A zero divisor gives -1
    // as in Windows, which a caller cannot tell from a real result of -1.
    EXPECT_EQ(platform::MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(platform::MulDiv(3, 1, -2), -2);
    EXPECT_EQ(platform::MulDiv(5, 1, 0), -1);
}

TEST(DialogUnits, TemplateFontMapsMsSansSerifToTheSystemFace)
{
    const QFont font = platform::DialogFontFor(platform::DialogFont{8, "MS Sans Serif"});
    // The system face differs between machines, so the expected family is asked from Qt instead of
    // being written out.
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(font.pointSize(), 8);
    const QFont bold = platform::DialogFontFor(platform::DialogFont{10, "MS Sans Serif", 700});
    EXPECT_EQ(bold.pointSize(), 10);
    EXPECT_TRUE(bold.bold());
}

TEST(DialogUnits, DialogAndControlsAreSizedFromTheTemplateFont)
{
    RecordingDialog dlg;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        QWidget* window = w.Widget();
        // The units are measured from the live window's font, so the expected rectangles hold
        // whatever font is installed.
        const DialogBaseUnits units = platform::BaseUnitsOf(window->font());
        // A failed ASSERT leaves only this lambda, not the test, so Escape is skipped and the
        // script has to dismiss the dialog.
        ASSERT_GT(units.baseX, 0);
        ASSERT_GT(units.baseY, 0);
        EXPECT_EQ(window->size(), MapDialogRect(units, 0, 0, 200, 100).size());
        EXPECT_EQ(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd()->geometry(), MapDialogRect(units, 140, 24, 50, 14));
        EXPECT_EQ(dlg.GetDlgItem(kSecondField)->GetSafeHwnd()->geometry(), MapDialogRect(units, 10, 30, 60, 14));
        CRect client;
        dlg.GetClientRect(client);
        // The client area is the whole widget, because a Qt widget's width and height leave out
        // the window frame.
        EXPECT_EQ(client.Width(), window->width());
        EXPECT_EQ(client.Height(), window->height());
        w.Escape();
    });
    dlg.DoModal();
}

TEST(DialogUnits, StaticTextHidesMnemonicMarksAndWrapsWords)
{
    RecordingDialog dlg;
    std::string text;
    bool wraps = false;
    ModalScript script;
    script.Then([&](ModalWindow& w) {
        text = w.ControlText(kLabel);
        wraps = static_cast<QLabel*>(dlg.GetDlgItem(kLabel)->GetSafeHwnd())->wordWrap();
        w.Escape();
    });
    dlg.DoModal();
    // A doubled mark stands for one visible ampersand, while the single one before "Chips"
    // disappears.
    EXPECT_EQ(text, "Fish & Chips");  // from "Fish && &Chips"
    EXPECT_TRUE(wraps);
}

TEST(WindowPlacement, CentresOverTheOwnerOrTheWorkAreaAndStaysInside)
{
    const QRect workArea(0, 0, 800, 600);
    struct Case {
        const char* name;
        QSize size;
        QRect owner;
        QPoint topLeft;
    };
    // The centred corner is start + (extent - size) / 2, then clamped. Over the owner, x is 100 +
    // (400 - 200) / 2 = 200. At the bottom right, x would be 700 but is limited to 800 - 200 =
    // 600. The oversized window would start at -100, -50 and is held at 0, 0. A null owner
    // rectangle means no owner.
    const Case cases[] = {
        {"over the owner", {200, 100}, QRect(100, 100, 400, 300), {200, 200}},
        {"no owner: the work area", {200, 100}, QRect(), {300, 250}},
        {"owner at the bottom right: pulled in", {200, 100}, QRect(700, 500, 200, 100), {600, 500}},
        {"owner off the top left: pulled in", {200, 100}, QRect(-300, -200, 100, 100), {0, 0}},
        {"larger than the work area: top left wins", {1000, 700}, QRect(), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::CenterWindow(c.size, c.owner, workArea), QRect(c.topLeft, c.size));
    }
}

}  // namespace
