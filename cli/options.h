// Command line of quenwell-batch: what the user asked for, parsed once and
// handed to the batch run. A table option is a field of table::TableOptions
// and a row of table/options.cpp (its reading and its help); the tool's own
// options (files, --help, --version) are rows of the table in options.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/result.h"
#include "diagram/options.h"
#include "table/options.h"

namespace quenwell::cli {

/// The tool's options: the table options (table/options.h), which the
/// parser reads through their rows, and the tool's own: files, --help and
/// --version.
struct Options : table::TableOptions {
    std::string input = "-";                ///< path, or "-" for standard input
    std::optional<std::string> output;      ///< -o; standard output when absent or "-"
    std::optional<std::string> plot;        ///< --plot FILE (.svg, .pdf or .png)
    std::optional<std::string> summary;     ///< --summary FILE, or "-" for standard output
    bool help = false;
    bool version = false;
};

/// Parses argv[1..argc-1]. Long options take their value as "--name VALUE"
/// or "--name=VALUE", short ones as "-o VALUE" or "-oVALUE"; "--" ends the
/// options. At most one FILE operand.
/// The error is a usage error to print.
Result<Options> ParseCommandLine(int argc, const char* const* argv);

/// Returns the text that --help prints.
std::string HelpText();

}  // namespace quenwell::cli
