// The page's words for a header that does not suit its choices: the table
// library says what is wrong (table::HeaderError, in words that name no
// choice: table::Describe), and this file names the choice by the page's
// label. The page finds the temperature columns by their usual names only,
// so it offers no remedy for them; a page message never names a
// command-line option.
#pragma once

#include <string>

#include "table/columns.h"

namespace quenwell::web {

/// The message for a header error, without the file and line.
std::string HeaderMessage(const table::HeaderError& error);

}  // namespace quenwell::web
