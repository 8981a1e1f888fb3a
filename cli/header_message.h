// The batch tool's words for a header that does not suit its options: the
// table library says what is wrong (table::HeaderError, in words that name
// no choice: table::Describe), and this file adds the tool's terms: the
// option that makes the choice and how to use it.
#pragma once

#include <string>

#include "table/columns.h"

namespace quenwell::cli {

/// The message for a header error, without the file and line.
std::string HeaderMessage(const table::HeaderError& error);

}  // namespace quenwell::cli
