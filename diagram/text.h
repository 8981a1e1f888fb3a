// The diagrams' one rule for text: what a name from a table or the command
// line becomes before it is drawn, how wide a line of text is, and how a
// name too long for its place is shortened. Every back end draws what these
// give, so the SVG, the PDF and the PNG show the same words in the same
// places. No Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenwell::diagram {

/// Text from a table or the command line made fit to draw and to store in
/// any file: bytes that are not UTF-8, control characters and the
/// non-characters U+FFFE and U+FFFF (which XML cannot hold) become U+FFFD;
/// tabs and line breaks become blanks. Escaping for a format is the back
/// end's business.
std::string CleanText(std::string_view text);

/// The diagrams' typeface, DejaVu Sans: its ascent and descent in ems.
inline constexpr double kAscentEm = 0.928;
inline constexpr double kDescentEm = 0.236;
/// A subscript is this much of its line's size, its baseline this many
/// ems of the line's size lower.
inline constexpr double kSubscriptScale = 0.72;
inline constexpr double kSubscriptDropEm = 0.3 * kAscentEm;

/// The width in points of clean text at `sizePt` in DejaVu Sans (bold or
/// not): exact for ASCII and the signs the diagrams use, an average width
/// for other letters and a full em for East Asian ones.
double TextWidth(std::string_view text, double sizePt, bool bold = false);

/// The text cut at its end with "…" so that it is no wider than maxPt.
std::string ElideRight(std::string_view text, double maxPt, double sizePt, bool bold = false);

/// The text cut in its middle with "…" so that it is no wider than maxPt.
std::string ElideMiddle(std::string_view text, double maxPt, double sizePt, bool bold = false);

/// A number's text with a minus sign that reads as one: "−5", not "-5".
std::string SignedText(std::string text);

/// A temperature: whole degrees without decimals, else one ("−21.2").
std::string TemperatureText(double tempC);

}  // namespace quenwell::diagram
