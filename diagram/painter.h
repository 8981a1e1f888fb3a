// Paints a diagram with QPainter onto any paint device (SVG generator, PDF
// writer, image). Internal to the plot library.
#pragma once

class QPainter;
class QString;

namespace quenwell::diagram {

class PlotData;
enum class PlotType;

/// The page is 3.5 inches wide, the width of a printed column, so that the
/// point sizes of the text below are the sizes seen in print.
constexpr double kPageWidthPt = 252.0;

/// Text from the table or the command line made fit to draw and to store in
/// an SVG file: tabs and line breaks become blanks, other control characters
/// and the non-characters U+FFFE and U+FFFF (which XML cannot hold) become
/// U+FFFD.
QString DrawableText(const QString& text);

/// Paints the whole diagram. The painter's coordinates must be points, with
/// (0, 0) at the page's top left and the page pageHeightPt high.
void PaintDiagram(QPainter& painter, const PlotData& data, PlotType type,
                  double pageHeightPt);

}  // namespace quenwell::diagram
