// The salinity-XNaCl and Th-salinity diagrams as SVG documents, for the web page: the
// batch tool's Qt-free geometry (isotherms, cotectic, NaCl-H2O side, range
// border, projection) and colours, written as SVG text without Qt.
#pragma once

#include <string>
#include <string_view>

#include "diagram/points.h"

namespace quenwell::web {

/// The diagram of `data`'s points. Every text from the table (group names,
/// the group column's name) is escaped: the result is well-formed XML
/// whatever the cells hold.
std::string DiagramSvg(const diagram::PlotData& data);

/// The Th-salinity diagram of `data`'s points that have a Th: salinity
/// against Th, each group's range as a box and its mean as a cross, bars of
/// ±σ on salinity. Escaped as DiagramSvg is.
std::string ThSalinitySvg(const diagram::PlotData& data);

/// `text` as XML character data: markup characters escaped; control
/// characters, U+FFFE, U+FFFF and bytes that are not UTF-8 replaced by
/// U+FFFD; tabs and line breaks by blanks; cut to `maxChars` characters
/// with an ellipsis.
std::string XmlText(std::string_view text, std::size_t maxChars = 40);

}  // namespace quenwell::web
