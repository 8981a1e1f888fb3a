// The page's words for a header that does not suit its choices: the table
// library says what is wrong (table::HeaderError, in words that name no
// choice: table::Describe), and this file names the choice by the page's
// label. The page finds the temperature columns by their usual names only,
// so it offers no remedy for them; a page message never names a
// command-line option. The same for an option's value that is refused
// (table::OptionError): the page's label of the field, then the table
// library's words.
#pragma once

#include <string>

#include "table/columns.h"
#include "table/options.h"

namespace quenwell::web {

/// The message for a header error, without the file and line.
std::string HeaderMessage(const table::HeaderError& error);

/// The message for a refused option: "±σ must be a number of degrees C from
/// 0 to 10, not 'x'", "Trapping temperature (°C) must be a number, not
/// 'hot'".
std::string OptionMessage(const table::OptionError& error);
/// The same as a JSON object: {"option", "code", "value", "text"}.
std::string OptionErrorJson(const table::OptionError& error);

}  // namespace quenwell::web
