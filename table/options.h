// The options of a table, whichever front end takes them: how it is read
// (delimiter, decimal mark, worksheet, the measured columns), what is
// computed (system, reverse, sigma, the heating stage), how it is written
// and summarised, and the diagram's type and size. Each option is a row of
// kTableOptions (its name, its kind of value, its choices, its help, its
// default), and each value is read once, here, by SetTableOption: the batch
// tool's command line, its --help, the Python package and the page (which
// gets the rows as a schema, TableOptionsSchemaJson) all go through them.
//
// A value that is not one the option takes is an OptionError: the option,
// the kind of fault and the value as given. Describe words it without
// naming the option; each front end puts its own name for the option in
// front (the tool "--sigma", the page its field's label), as HeaderError is
// worded.
//
// Files, --help and --version, threads and temporary files are the front
// ends' own, not table options.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/systems/registry.h"
#include "diagram/options.h"
#include "table/heating_columns.h"
#include "table/row.h"
#include "table/summary.h"

namespace quenwell::table {

/// Every table option, in the order of kTableOptions.
enum class OptionId {
    kDelimiter,
    kDecimalComma,
    kNoDecimalComma,
    kSheet,
    kHH,
    kIce,
    kDigits,
    kTmHHUnobserved,
    kSigma,
    kPlotType,
    kPlotSize,
    kPlotTitle,
    kPlotX,
    kPlotY,
    kGroup,
    kSummaryStyle,
    kStat,
    kConsistency,
    kSystem,
    kHalite,
    kHeating,
    kEos,
    kTh,
    kTrapT,
    kTrapP,
    kReverse,
};

/// What an option's value is.
enum class OptionKind {
    kFlag,    ///< no value: given or not (a value of "", 1, true or yes sets it; 0, false or no not)
    kColumn,  ///< a column's name in the header, not empty
    kText,    ///< any text, not empty
    kChoice,  ///< one of the option's choices
    kNumber,  ///< a number
    kWhole,   ///< a whole number
    kList,    ///< items separated by ',' or ';' (repeatable too)
};

/// The choices of a kChoice option (and of a kList's items, when they are
/// fixed), as the user gives them, the default first when there is one.
using ChoiceList = std::vector<std::string> (*)();

struct OptionDescriptor {
    OptionId id;
    const char* name;        ///< as --NAME on the command line; the page's key
    char shortName;          ///< -X on the command line, 0 for none
    OptionKind kind;
    const char* argument;    ///< the value's placeholder in --help ("S"), "" for a flag
    /// What a valid value is, for the message of one that is not: "a whole
    /// number from 0 to 17". Null: the choices, the default marked when
    /// `markDefault`.
    const char* expected;
    /// What an empty value lacks: "a column name" ("--group needs a column
    /// name"); null when an empty value is read as any other.
    const char* needs;
    ChoiceList choices;      ///< kChoice: the names; null otherwise
    bool markDefault;        ///< the message names the first choice "(the default)"
    bool repeatable;         ///< each value adds one (--stat, --consistency)
    const char* defaultText; ///< the value when the option is absent, "" for none
    /// The description in --help: lines joined by '\n', without the
    /// indentation (HelpBlock lays them out).
    const char* help;
};

/// The rows of every table option, in the order of OptionId, which is the
/// order --help lists them in.
const std::vector<OptionDescriptor>& TableOptionDescriptors();
/// The row of an option; FindTableOption by its name (without "--") or by
/// its short name, null when there is none.
const OptionDescriptor& DescriptorOf(OptionId id);
const OptionDescriptor* FindTableOption(std::string_view name);
const OptionDescriptor* FindTableOption(char shortName);

/// Every table option's value.
struct TableOptions {
    std::optional<char> delimiter;         ///< --delimiter; detected when absent
    std::optional<bool> decimalComma;      ///< --(no-)decimal-comma; by delimiter when absent
    std::optional<std::string> worksheet;  ///< --sheet: the worksheet of an .xlsx or .ods
    std::optional<std::string> hhColumn;   ///< --hh
    std::optional<std::string> iceColumn;  ///< --ice
    int digits = 2;                        ///< --digits, 0 to 17
    std::optional<double> sigma;           ///< --sigma, degrees C, 0 to kMaxSigma
    std::optional<diagram::PlotType> plotType;  ///< --plot-type; by the system when absent
    std::optional<diagram::PlotSize> plotSize;  ///< --plot-size; kDefaultPlotSize when absent
    std::optional<std::string> plotTitle;  ///< --plot-title; empty: none; absent: the file's name
    std::optional<diagram::AxisRange> plotX;  ///< --plot-x MIN:MAX
    std::optional<diagram::AxisRange> plotY;  ///< --plot-y MIN:MAX
    std::optional<std::string> group;      ///< --group COLUMN
    SummaryStyle summaryStyle = SummaryStyle::kFull;  ///< --summary-style
    bool summaryStyleGiven = false;
    std::vector<std::string> stats;        ///< --stat COLUMN, in order
    std::vector<ConsistencyWidth> consistency;  ///< --consistency QUANTITY=WIDTH, in order
    std::vector<std::string> consistencyTexts;  ///< each width as given
    bool heating = false;                  ///< --heating
    std::optional<std::string> thColumn;   ///< --th
    std::optional<double> trapT;           ///< --trap-t, degrees C
    std::string trapTText;                 ///< --trap-t as given, for its message
    std::optional<double> trapP;           ///< --trap-p, bar
    std::optional<HeatingModel> eos;       ///< --eos; kDefaultHeatingModel when absent
    FluidSystem system = kDefaultSystem;   ///< --system
    std::optional<std::string> haliteColumn;  ///< --halite
    bool reverse = false;                  ///< --reverse
    std::optional<UnobservedHH> unobservedHH;  ///< --tm-hh-unobserved

    /// The heating model asked for, or the default.
    HeatingModel model() const { return eos.value_or(kDefaultHeatingModel); }
    /// The decimal mark of a table read with `delimiter`: as asked, or the
    /// delimiter's default (DecimalCommaByDefault).
    bool DecimalCommaWith(char tableDelimiter) const;
};

/// Why an option's value was refused.
struct OptionError {
    enum class Fault {
        kUnknownOption,  ///< no table option has the name (`value` is the name)
        kNeedsValue,     ///< an empty value where the option needs one
        kInvalid,        ///< not a value the option takes
        kAboveModelTop,  ///< --trap-t above the highest temperature of the model's isochores
        kBeyondDiagram,  ///< --plot-x or --plot-y beyond what the diagram's axis shows
        /// Given where it does not apply: with --reverse (`because`
        /// kReverse), without --heating (kHeating), or with a system that
        /// has no such column (kSystem). Refused by a front end that says
        /// so (the tool); one that keeps the options of the last table
        /// for the next leaves them unused (ForReverseTable).
        kDoesNotApply,
    };
    OptionId option = OptionId::kDelimiter;
    Fault fault = Fault::kInvalid;
    std::string value;  ///< as given; kBeyondDiagram: what the axis shows and the range given
    HeatingModel model = kDefaultHeatingModel;  ///< kAboveModelTop: whose top
    OptionId because = OptionId::kReverse;      ///< kDoesNotApply: what excludes it
};

/// Reads one value of an option into `options` (a repeatable one adds to
/// what it has). Nothing is changed on an error.
std::optional<OptionError> SetTableOption(TableOptions& options, OptionId id,
                                          std::string_view value);
/// The same by the option's name; kUnknownOption when no option has it.
std::optional<OptionError> SetTableOption(TableOptions& options, std::string_view name,
                                          std::string_view value);

/// The diagram of a table of `system` when --plot-type is not given: the
/// salinity-XNaCl map for a fluid of two salts, else Th-salinity
/// (TableSystem::twoSalts).
diagram::PlotType DefaultPlotType(FluidSystem system);

/// What only the options together can tell, once all are read: a --trap-t
/// above the model's top (kAboveModelTop), an axis's range beyond what the
/// diagram of --plot-type shows (kBeyondDiagram).
std::optional<OptionError> CheckTableOptions(const TableOptions& options);

/// The first option given where it does not apply (kDoesNotApply), in the
/// order of the options' rows within each rule: with --reverse (--hh,
/// --ice, --sigma, --heating, a system that cannot be reversed, --halite,
/// --tm-hh-unobserved), without --heating (--th, --trap-t, --trap-p,
/// --eos), with a system that reads no Tm-HH (--hh, --tm-hh-unobserved)
/// or no Tm-halite (--halite). A system's value is its name.
std::optional<OptionError> CheckOptionsApply(const TableOptions& options);

/// What of the options a reverse table reads by: the delimiter, the
/// decimal mark and the digits, with --reverse.
TableOptions ForReverseTable(const TableOptions& options);

/// The error in words that name no option: "must be a whole number from 0
/// to 17, not '18'", "needs a column name", "must be at most 700 degrees C,
/// the top of the isochores' range, not '800'". A front end puts its name
/// of the option in front, with a blank.
std::string Describe(const OptionError& error);
/// The option's name for an error in the terms of a command line: "--sigma"
/// ("--NAME"), and "-o (--output)"-like forms are the tool's own.
std::string CommandLineName(OptionId id);

/// The help block of an option as --help prints it: "  -d, --delimiter D"
/// (six columns before the "--"), the description from column 24 (on the
/// next line when the name is too long), a line end after each line.
std::string HelpBlock(const OptionDescriptor& descriptor);
/// The same for an option that is not a table option (the tool's files):
/// `usage` as "-o, --output OUT", `help` as OptionDescriptor::help.
std::string HelpBlock(std::string_view usage, std::string_view help);

/// Every option's row as JSON, for the page: an array of objects with
/// name, kind ("flag", "column", "text", "choice", "number", "whole",
/// "list"), argument, choices (an array, or null), repeatable, default and
/// help (one line).
std::string TableOptionsSchemaJson();

/// Appends `text` to `out` as a JSON string: quoted, with '"', '\\' and the
/// control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace quenwell::table
