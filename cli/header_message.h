// The batch tool's words for a header that does not suit its options: the
// table library says what is wrong (table::HeaderError), this file says it
// in the tool's terms, naming the option that makes the choice and how to
// make it.
#pragma once

#include <string>

#include "table/columns.h"

namespace quenwell::cli {

/// The message for a header error, without the file and line.
std::string HeaderMessage(const table::HeaderError& error);

}  // namespace quenwell::cli
