// Command line of quenwell-batch: what the user asked for, parsed once and
// handed to the batch run. Adding an option means a field here, a row in the
// option table in options.cpp and a line of help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/result.h"
#include "diagram/options.h"
#include "table/heating.h"
#include "table/summary.h"

namespace quenwell::cli {

struct Options {
    std::string input = "-";                ///< path, or "-" for standard input
    std::optional<std::string> output;      ///< -o; standard output when absent or "-"
    std::optional<char> delimiter;          ///< --delimiter; detected when absent
    std::optional<bool> decimalComma;       ///< --(no-)decimal-comma; by delimiter when absent
    std::optional<std::string> worksheet;   ///< --sheet: the worksheet of an .xlsx or .ods FILE
    std::optional<std::string> hhColumn;    ///< --hh
    std::optional<std::string> iceColumn;   ///< --ice
    int digits = 2;                         ///< --digits, 0 to 17
    std::optional<double> sigma;            ///< --sigma, degrees C, 0 to 10
    std::optional<std::string> plot;        ///< --plot FILE (.svg, .pdf or .png)
    std::optional<diagram::PlotType> plotType; ///< --plot-type; salinity-xnacl when absent
    std::optional<diagram::PlotSize> plotSize; ///< --plot-size; kDefaultPlotSize when absent
    std::optional<std::string> plotTitle;   ///< --plot-title; empty: none; absent: the file's name
    std::optional<diagram::AxisRange> plotX; ///< --plot-x MIN:MAX
    std::optional<diagram::AxisRange> plotY; ///< --plot-y MIN:MAX
    std::optional<std::string> group;       ///< --group COLUMN: groups of the diagram and summary
    std::optional<std::string> summary;     ///< --summary FILE, or "-" for standard output
    table::SummaryStyle summaryStyle = table::SummaryStyle::kFull;  ///< --summary-style
    bool summaryStyleGiven = false;
    std::vector<std::string> stats;         ///< --stat COLUMN, repeatable, in order
    std::vector<table::ConsistencyWidth> consistency;  ///< --consistency QUANTITY=WIDTH
    bool heating = false;                   ///< --heating
    std::optional<std::string> thColumn;    ///< --th
    std::optional<double> trapT;            ///< --trap-t, degrees C
    std::string trapTText;                  ///< --trap-t as given, for its message
    std::optional<double> trapP;            ///< --trap-p, bar
    std::optional<HeatingModel> eos;        ///< --eos; table::kDefaultHeatingModel when absent
    table::FluidSystem system = table::FluidSystem::H2ONaClCaCl2;  ///< --system
    std::optional<std::string> haliteColumn;  ///< --halite
    bool reverse = false;                   ///< --reverse: compositions in, temperatures out
    /// --tm-hh-unobserved maximum: an empty Tm-HH cell taken as the advice says
    std::optional<table::UnobservedHH> unobservedHH;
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
