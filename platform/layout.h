// Dialog units to pixels, and where a dialog goes on the screen.
//
// A template measures in dialog units of its font: one horizontal unit is a
// quarter of the font's average character width (the width of the 52
// letters A-Z a-z, averaged and rounded), one vertical unit an eighth of the
// font's height. x = dlu * baseX / 4 and y = dlu * baseY / 8, rounded to the
// nearest pixel (halves away from zero).
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/resource_registry.h"

namespace platform {

struct DialogBaseUnits {
    int baseX = 0;  ///< average character width in pixels
    int baseY = 0;  ///< font height in pixels
};

/// The Qt font that a template font stands for ("MS Sans Serif" is the
/// system's general sans-serif font at the template's point size).
QFont DialogFontFor(const DialogFont& font);
/// The base units of a font, measured as described above.
DialogBaseUnits BaseUnitsOf(const QFont& font);

/// Rounds a * b / c to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);
/// A rectangle in dialog units (x, y, cx, cy) in pixels; position and size
/// are each converted on their own.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

/// Where a window of `size` goes: centred over `owner` when given (non-empty),
/// else centred in `workArea`; then moved so that it lies inside `workArea`
/// (its top-left corner wins when it is larger than the work area).
QRect CenterWindow(QSize size, const QRect& owner, const QRect& workArea);

}  // namespace platform
