// How a table writes its cells: which delimiter and which decimal mark. The
// same rules for every reader, so that a table gives one result however it
// is read.
#pragma once

#include <string_view>

namespace quenwell::table {

/// Picks the delimiter that occurs most often outside quotes in the first
/// line of `text` (comma, semicolon or tab); a line with none of them is a
/// single column, taken as comma-separated.
char DetectDelimiter(std::string_view text);

/// Decimal commas are the default where semicolons separate the cells.
constexpr bool DecimalCommaByDefault(char delimiter) { return delimiter == ';'; }

/// "comma", "semicolon" or "tab", for messages.
const char* DelimiterName(char delimiter);

}  // namespace quenwell::table
