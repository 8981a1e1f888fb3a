// How a table writes its cells: which delimiter and which decimal mark. The
// same rules for every reader, so that a table gives one result however it
// is read.
#pragma once

#include <string_view>

#include "csv/parser.h"

namespace quenwell::table {

/// The delimiter of a header line: the CSV parser's rule.
using csv::DetectDelimiter;

/// Decimal commas are the default where semicolons separate the cells.
constexpr bool DecimalCommaByDefault(char delimiter) { return delimiter == ';'; }

/// Whether a table pasted from a spreadsheet is read with decimal commas
/// when no decimal mark is chosen: as its delimiter says (DetectDelimiter,
/// DecimalCommaByDefault), or, where tabs separate its cells (a spreadsheet
/// copies its cells so, whatever its locale), when some cell is a number
/// with a comma between its digits ("-28,4") and no cell a number with a
/// point. A cell is read as it stands, blanks around it allowed.
bool PastedDecimalComma(std::string_view text);

/// "comma", "semicolon" or "tab", for messages.
const char* DelimiterName(char delimiter);

}  // namespace quenwell::table
