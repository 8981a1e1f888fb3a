// How a table writes its cells: which delimiter and which decimal mark. The
// same rules for every reader, so that a table gives one result however it
// is read.
#pragma once

#include "csv/parser.h"

namespace quenwell::table {

/// The delimiter of a header line: the CSV parser's rule.
using csv::DetectDelimiter;

/// Decimal commas are the default where semicolons separate the cells.
constexpr bool DecimalCommaByDefault(char delimiter) { return delimiter == ';'; }

/// "comma", "semicolon" or "tab", for messages.
const char* DelimiterName(char delimiter);

}  // namespace quenwell::table
