/*
 * Turns the command line of quenwell-batch into one checked Options value, and builds the --help
 * text from the same rows that drive the parsing. A word that starts an option is looked up first
 * among the tool's own rows and then in the table library; the result, a Found, hides which of the
 * two it came from. Its setter writes into the Options being filled, and the other words are kept
 * as operands. Rules that involve more than one option are tested after the last word, so the
 * options may come in any order. Those tests have an order of their own, as one of them fills in
 * the diagram type that later ones read. A failure returns at once with the message for the user,
 * so one error is reported per run.
 */
#include "cli/options.h"

#include <filesystem>
#include <system_error>
#include <string_view>

#include "core/systems/registry.h"
#include "table/systems.h"
#include "workbook/reader.h"

namespace quenwell::cli {
namespace {

// Stores a value of one of the tool's own options into the options.
using Setter = Status (*)(Options&, std::string_view value);

// One row per option of the tool itself, holding both its parsing and its help. The setter is a
// plain function pointer, so the lambdas in the rows must not capture anything. A row takes effect
// in parsing only through kOwnOptions, and in the help only through HelpText.
struct OptionDef {
    const char* longName;  // without the leading "--"
    char shortName;        // 0 when there is none
    bool takesValue;
    // For an option without a value the parser passes an empty view here, and the setter ignores
    // it.
    Setter set;
    const char* usage;     // as --help shows it
    const char* help;      // as table::OptionDescriptor::help
};

const OptionDef kOutput = {
    "output", 'o', true,
    [](Options& o, std::string_view v) {
        // An empty value gets this far from "--output=" or from a quoted empty word, as the parser
        // only checks that a value is present.
        if (v.empty())
            return Status(Error{"-o (--output) needs a file name"});
        // Resetting, rather than storing "-", also cancels an earlier -o: "-o a.csv -o -" ends
        // with no output file. Later tests can then take an unset output to mean standard output.
        if (v == "-")
            o.output.reset();  // standard output, as "-" is standard input
        else
            o.output = std::string(v);
        return Ok();
    },
    "  -o, --output OUT",
    "write to OUT (through a temporary file in OUT's folder,\n"
    "renamed at the end; never the input file itself);\n"
    "\"-\" is standard output"};
const OptionDef kPlot = {
    "plot", 0, true,
    [](Options& o, std::string_view v) {
        // The extension is tested while parsing, so a plot name that is set always has a format
        // that PlotFormatOf knows.
        if (!diagram::PlotFormatOf(v))
            return Status(Error{"--plot needs a file name ending in .svg, .pdf or .png, not '" +
                                std::string(v) + "'"});
        o.plot = std::string(v);
        return Ok();
    },
    "      --plot FILE",
    "also draw a diagram of the computed rows; the format\n"
    "comes from FILE's extension: .svg, .pdf or .png"};
const OptionDef kSummary = {
    "summary", 0, true,
    [](Options& o, std::string_view v) {
        // Unlike -o, a "-" is stored as it is: an unset summary means that none was asked for, so
        // standard output needs a value of its own.
        if (v.empty())
            return Status(Error{"--summary needs a file name, or - for standard output"});
        o.summary = std::string(v);
        return Ok();
    },
    "      --summary FILE",
    "also write a summary per group (one group \"all\"\n"
    "without --group): n, n_computed, then mean, sd, median,\n"
    "min, max, range and w90 (the narrowest interval holding\n"
    "90% of the values) of Tm-HH, Tm-ice, XNaCl,\n"
    "Salinity_wt%, NaCl_wt%, CaCl2_wt% and of a Th column\n"
    "(Th, Th(LV), Th_tot, Th tot, Thtot, Th-tot) or the\n"
    "--stat columns, with --heating also of its numeric\n"
    "columns, over the computed rows, in the table's\n"
    "delimiter, decimal mark and --digits; \"-\" is standard\n"
    "output when the table goes to -o"};
const OptionDef kHelp = {"help", 'h', false,
                         [](Options& o, std::string_view) {
                             // Only records the request. Parsing goes on, so a mistake elsewhere
                             // on the command line is still reported as an error.
                             o.help = true;
                             return Ok();
                         },
                         "  -h, --help", "print this help and exit"};
const OptionDef kVersion = {"version", 'V', false,
                            [](Options& o, std::string_view) {
                                o.version = true;
                                return Ok();
                            },
                            "  -V, --version", "print the version and exit"};
// The rows that FindLong and FindShort search. Their loops do not stop at the first match, so
// names must stay unique: of two equal ones the later row would win. HelpText does not read this
// array, so a new option must be added there as well.
const OptionDef* const kOwnOptions[] = {&kOutput, &kPlot, &kSummary, &kHelp, &kVersion};

// An option of either table: the tool's own, or a table option.
struct Found {
    // At most one of the two pointers is set, as the Find functions ask the table only when no own
    // row matched. With both null the option is unknown, and takesValue and Set must not be
    // called, because they would go through the null table pointer.
    const OptionDef* own = nullptr;
    const table::OptionDescriptor* table = nullptr;
    explicit operator bool() const { return own != nullptr || table != nullptr; }
    bool takesValue() const
    {
        // For a table option the kind decides: kFlag takes no value, and every other kind does.
        return own != nullptr ? own->takesValue : table->kind != table::OptionKind::kFlag;
    }
    Status Set(Options& options, std::string_view value) const
    {
        // Own setters write the option's name into their messages themselves. Table errors arrive
        // as data, so the name is put in front of them below.
        if (own != nullptr)
            return own->set(options, value);
        const std::optional<table::OptionError> error =
            table::SetTableOption(options, table->id, value);
        // The name comes from the error's own option field, not from the row that was looked up,
        // so the message follows what SetTableOption reports.
        if (error)
            return Error{table::CommandLineName(error->option) + " " + table::Describe(*error)};
        return Ok();
    }
};

// True when two paths name one file, also when spelled differently ("./x",
// "/full/path/x") or reached through a link.
bool SamePath(const std::string& a, const std::string& b)
{
    // Equal spellings are settled without touching the file system, so they count as one file even
    // when the path cannot be resolved.
    if (a == b)
        return true;
    std::error_code ea, eb;
    // weakly_canonical resolves the part of the path that exists and tidies the rest, so an output
    // file that has not been created yet can be compared too. With a.svg not there yet, "./a.svg"
    // and "a.svg" in one folder give the same result.
    const std::filesystem::path ca =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const std::filesystem::path cb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    // A path that ends in an error counts as different, so a failed lookup does not by itself
    // refuse the command line.
    return !ea && !eb && ca == cb;
}

// The name comes without its dashes and without "=value". An own option hides a table option of
// the same name.
Found FindLong(std::string_view name)
{
    Found found;
    for (const OptionDef* def : kOwnOptions)
        if (name == def->longName)
            found.own = def;
    if (!found.own)
        found.table = table::FindTableOption(name);
    return found;
}

Found FindShort(char name)
{
    Found found;
    // The test for 0 keeps rows without a short name out of the search; otherwise looking up the
    // character 0 would match one of them.
    for (const OptionDef* def : kOwnOptions)
        if (def->shortName != 0 && def->shortName == name)
            found.own = def;
    if (!found.own)
        found.table = table::FindTableOption(name);
    return found;
}

}  // namespace

// Setters run as the words are read, so when an own option is repeated the last one given holds.
// Options and the operand may be mixed freely until "--".
Result<Options> ParseCommandLine(int argc, const char* const* argv)
{
    Options options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The size test also makes an empty word an operand, and it keeps arg[0] here and arg[1]
        // below within the word. After "--" even a word such as "-x.csv" is taken as a file name.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        Found def;
        std::string shown;  // the option as the user wrote it, for messages
        // Being optional, it tells "--output=", which has an empty value, from "--output", which
        // has none and takes the next word.
        std::optional<std::string_view> inlineValue;
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            const std::size_t eq = name.find('=');
            // Only the first "=" splits the word, so "--output=a=b.csv" gives the name "output"
            // and the value "a=b.csv".
            if (eq != std::string_view::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            def = FindLong(name);
            // Cut after the name, so messages show "--output" without its value.
            shown = std::string(arg.substr(0, 2 + name.size()));
        } else {
            // Short options combine (-hV, -qo out.csv); one that takes a
            // value takes the rest of the word (-oout.csv) or the next word.
            std::size_t k = 1;
            // Sets the flags that have another letter after them, and stops at the first letter
            // that is unknown or takes a value. The last letter is left to the code below, which
            // can also fetch a value from the next word. In "-hV" the loop sets h and leaves V; in
            // "-oout.csv" it stops at o at once.
            for (; k + 1 < arg.size(); ++k) {
                const Found flag = FindShort(arg[k]);
                if (!flag || flag.takesValue())
                    break;
                if (Status set = flag.Set(options, {}); !set)
                    return set.error();
            }
            // k is now at the last letter or at the one that stopped the loop, so the lookup is
            // made again for that letter. Unknown letters end up here too: "-hx" is reported as
            // "-x".
            def = FindShort(arg[k]);
            shown = std::string("-") + arg[k];
            // Letters are left over only when the loop stopped early. For an unknown letter the
            // text stored here goes unused, since the error below comes first.
            if (k + 1 < arg.size())
                inlineValue = arg.substr(k + 1);
        }
        if (!def) {
            return Error{"unknown option '" + shown + "'"};
        }

        std::string_view value;
        if (def.takesValue()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                // Moves i on as well, so the value is not read again as a word of its own. The
                // next word is taken whatever it looks like: "-o --help" writes to a file named
                // "--help".
                value = argv[++i];
            } else {
                return Error{"option '" + shown + "' needs a value"};
            }
        } else if (inlineValue) {
            // Only a long flag gets here, as in "--help=x". For short options the letters after a
            // flag are further options, not its value.
            return Error{"option '" + shown + "' takes no value"};
        }
        if (Status set = def.Set(options, value); !set)
            return set.error();
    }
    // Tested after the loop, so a bad option further along the line is reported before a surplus
    // file.
    if (operands.size() > 1) {
        return Error{"only one input FILE may be given (got '" + operands[0] + "' and '" +
                     operands[1] + "')"};
    }
    // Without an operand the input keeps its default "-", standard input.
    if (!operands.empty())
        options.input = operands[0];
    // Has to follow the operand, as the file's name decides whether there are worksheets to choose
    // from.
    if (options.worksheet && !workbook::FormatOfName(options.input))
        return Error{"--sheet only applies to an .xlsx or .ods FILE"};
    // Looked up only now, because --system may stand anywhere on the line.
    const table::TableSystem& system = table::TableSystemOf(options.system);
    const SystemInfo& info = InfoOf(options.system);
    const std::string systemOption = std::string("--system ") + info.name;
    // When both are given, the message names --plot.
    if (options.reverse && (options.plot || options.summary))
        return Error{std::string(options.plot ? "--plot" : "--summary") +
                     " does not apply to --reverse, which reads compositions and writes "
                     "temperatures"};
    // Asks whether each option fits the chosen mode and system, before CheckTableOptions looks at
    // the options again below. The result names the option that does not fit and the one that
    // rules it out, and the switch words the message by the latter.
    if (const std::optional<table::OptionError> stray = table::CheckOptionsApply(options)) {
        // The option as given: a system by its value.
        const std::string given = stray->option == table::OptionId::kSystem
                                      ? systemOption
                                      : table::CommandLineName(stray->option);
        switch (stray->because) {
        case table::OptionId::kHeating:
            return Error{given + " only applies to the heating stage: add --heating"};
        case table::OptionId::kSystem:
            if (stray->option == table::OptionId::kHalite) {
                // Built from kSystems, so a new system that reads Tm-halite appears in the message
                // by itself. One match gives "--system A", two give "--system A or --system B".
                std::string which;  // the systems that read Tm-halite
                for (const SystemInfo& other : kSystems)
                    if (table::TableSystemOf(other.system).readsHalite)
                        which +=
                            std::string(which.empty() ? "" : " or ") + "--system " + other.name;
                return Error{"--halite only applies to " + which};
            }
            return Error{given + " does not apply to " + systemOption +
                         ", which needs no Tm-HH column"};
        // Any other reason is worded as a clash with --reverse, so a new kind of reason from
        // CheckOptionsApply needs a case of its own.
        default:
            return Error{given + " does not apply to --reverse, which reads compositions and "
                                 "writes temperatures"};
        }
    }
    if (const std::optional<table::OptionError> error = table::CheckTableOptions(options))
        return Error{table::CommandLineName(error->option) + " " + table::Describe(*error)};
    if (!options.plot) {
        // Takes the first one set in this order: with both --plot-x and --plot-type given, the
        // message names --plot-type.
        const char* stray = options.plotType    ? "--plot-type"
                            : options.plotSize  ? "--plot-size"
                            : options.plotTitle ? "--plot-title"
                            : options.plotX     ? "--plot-x"
                            : options.plotY     ? "--plot-y"
                                                : nullptr;
        if (stray) {
            return Error{std::string(stray) + " only applies to a diagram: add --plot FILE"};
        }
    } else if ((options.output && SamePath(*options.output, *options.plot)) ||
               (options.input != "-" && SamePath(options.input, *options.plot))) {
        // OutputFile renames its finished file over the target, so a shared name would let one
        // file replace the other. An input of "-" is standard input and has no path to compare.
        return Error{"--plot must name a file of its own, not the input or the -o file"};
    }
    if (options.plot && !system.twoSalts) {
        // The salinity-XNaCl and ternary diagrams map a fluid of two salts,
        // its cotectic and its range; a fluid of one salt has XNaCl 1 and is
        // drawn against Th.
        const diagram::PlotType type = options.plotType.value_or(table::DefaultPlotType(options.system));
        // The type tested may be the system's default as well as one the user named.
        if (type == diagram::PlotType::SalinityXNaCl || type == diagram::PlotType::Ternary)
            return Error{std::string("--plot-type ") +
                         (type == diagram::PlotType::Ternary ? "ternary" : "salinity-xnacl") +
                         " draws the " + InfoOf(kDefaultSystem).formula + " system, not an " +
                         info.formula + " table: use th-salinity (the default with " +
                         systemOption + ") or isochores"};
        // Stores the default as if it had been given, so the isochores and th-salinity tests below
        // see the type that will be drawn. For a system of two salts an absent type stays unset
        // here.
        options.plotType = type;
    }
    if (options.plot && options.plotType == diagram::PlotType::Isochores && !options.heating)
        return Error{"--plot-type isochores draws the heating stage's isochores: add --heating"};
    // An unset plotType compares unequal, so this is true only when the type was given or was
    // filled in above. It lets --stat through without --summary.
    const bool thDiagram = options.plot && options.plotType == diagram::PlotType::ThSalinity;
    if (!options.summary) {
        if (options.group && !options.plot)
            return Error{"--group only applies to a diagram or a summary: add --plot FILE or "
                         "--summary FILE"};
        // Unlike --group and --stat, this one and --summary-style have no use in a diagram, so
        // --plot does not excuse them.
        if (!options.consistency.empty())
            return Error{"--consistency only applies to a summary: add --summary FILE"};
        if (options.summaryStyleGiven)
            return Error{"--summary-style only applies to a summary: add --summary FILE"};
        if (!options.stats.empty() && !thDiagram)
            return Error{"--stat only applies to a summary or a th-salinity diagram: add "
                         "--summary FILE"};
    } else if (*options.summary == "-") {
        // "-o -" has left output unset, so "-o - --summary -" is refused here just like a lone
        // "--summary -".
        if (!options.output)
            return Error{"--summary - writes to standard output, where the table goes too: "
                         "write the table to a file with -o, or the summary to a file"};
    } else if ((options.output && SamePath(*options.output, *options.summary)) ||
               (options.input != "-" && SamePath(options.input, *options.summary)) ||
               (options.plot && SamePath(*options.plot, *options.summary))) {
        // The summary is compared with all three other files. The diagram was already compared
        // with the input and the -o file above, so with this no two of the names given may clash.
        return Error{"--summary must name a file of its own, not the input, the -o file or "
                     "the diagram"};
    }
    return options;
}

namespace {

// The help before the options and after them.
constexpr const char* kHelpIntro = R"(Usage: quenwell-batch [OPTIONS] [FILE]
Computes XNaCl (the mass ratio NaCl/(NaCl+CaCl2)) and salinity (wt.% NaCl+CaCl2)
of fluid inclusions in H2O-NaCl-CaCl2 from Tm-HH (hydrohalite melting) and
Tm-ice (last ice melting), in degrees C, for every row of a CSV table.

Reads FILE, or standard input when FILE is absent or "-": a CSV table, or a
worksheet of an .xlsx or .ods workbook (see --sheet). Writes the table to
standard output with every input column unchanged and these columns appended:
  XNaCl         mass ratio NaCl/(NaCl+CaCl2) of the dissolved salts
  Salinity_wt%  wt.% NaCl+CaCl2
  NaCl_wt%      wt.% NaCl (Salinity times XNaCl)
  CaCl2_wt%     wt.% CaCl2 (Salinity minus NaCl_wt%)
  Branch        ternary, NaCl-H2O or cotectic: how the salinity was computed
  Warning       why a row has no results (empty when it has)
  XNaCl_sd, Salinity_sd   with --sigma only
The header names the temperature columns, in any letter case: Tm-HH, TmHH,
Tm_HH, Tm(HH) or Tm HH, and Tm-ice, Tmice, Tm_ice, Tm(ice) or Tm ice. A unit
after a column's name does not count: Tm-HH (oC), Th [C], Tm-ice/degC (C, oC,
degC, deg C or C after a degree sign, in parentheses, brackets or after a
slash).

Options:
)";
// The raw string begins with a line break, which sets this text apart from the last option. Its
// limits and column names are typed in by hand and not taken from the code, so a change to either
// must be repeated here.
constexpr const char* kHelpAfter = R"(
A column the run does not read though its name says it could be (Tm-halite in
the default system, Tm-HH with --system h2o-nacl, NaCl_wt% and CaCl2_wt%
beside XNaCl and Salinity_wt% with --reverse) is named once on standard error
as a notice; it changes neither the table nor the exit status.

Temperature cells are read strictly: one number, blanks around it allowed.
A row that cannot be read or breaks a range rule keeps its place with empty
results and the reason in Warning, and is reported on standard error as
quenwell-batch:FILE:LINE: message.

The heating stage (H2O-NaCl; see docs/heating-stage.md) takes the salinity
from ice by Bodnar (1993, Geochim. Cosmochim. Acta 57, 683-684) or from halite
by Sterner, Hall & Bodnar (1988, Geochim. Cosmochim. Acta 52, 989-1005), then
computes on one of two models:
  driesner  the phase relations of Driesner & Heinrich (2007, Geochim.
            Cosmochim. Acta 71, 4880-4901) for Ph and the critical point, the
            brine volume of Driesner (2007, Geochim. Cosmochim. Acta 71,
            4902-4919) for the density and the isochore, on IAPWS-95 water
            (Wagner & Pruss 2002, J. Phys. Chem. Ref. Data 31, 387-535); the
            isochore is the curve of constant density at the salinity.
            Withheld: Th < 0.01 or > 1000, Th >= Tc, Tm-halite >= Th, a
            liquid saturated with halite at Th, a Ph so far below 1 bar that
            the density leaves its 1-bar value by more than 1%, the isochore
            where it falls from Th, and a trapping value below Th or Ph, above
            1000 degrees C or above 5000 bar. Ph or a trapping pressure below
            1 bar comes with a caution.
  bodnar    Bodnar (1983, Econ. Geol. 78, 535-542) for the density, Atkinson
            (2002, MSc thesis, Virginia Tech) for Ph, Bodnar & Vityk (1994, in
            Fluid Inclusions in Minerals: Methods and Applications, 117-130)
            for the isochore, a straight line from (Th, Ph), and Knight &
            Bodnar (1989, Geochim. Cosmochim. Acta 53, 3-8) for the critical
            point. Withheld: salinity > 40 wt.%, Th < 0, Th >= Tc, Th > 821
            (the density's and Ph's range), Tm-halite >= Th (or, for a
            salinity not from Tm-halite, NaCl above halite saturation at Th),
            (isochore only) Th > 700, and a trapping value below Th or Ph,
            above 6000 bar or above 700 degrees C.
The reason is in Heating_note; --trap-t above the model's top (1000, or 700
with bodnar) is refused. A Th cell that is empty or not a number is a note
too; it does not change the exit status.

With --reverse, each row's composition is read from the columns
XNaCl and Salinity_wt%, or NaCl_wt% and CaCl2_wt% (wt.%), and these columns
are appended, the temperatures with --digits decimals:
  Tm-HH, Tm-ice  degrees C from which the calculation gives the composition
  Branch         ternary, NaCl-H2O or cotectic
  Warning        why a row has none: XNaCl below about 0.052 (Tm-HH under
                 -52) or above 1; a salinity below the ternary's 0.000793 at
                 Tm-ice 0, above what Tm-ice from Tm-HH to 0 gives, or in a
                 gap between the ternary (or NaCl-H2O) and the cotectic.
A table that has a Tm-HH, Tm-ice, Branch or Warning column already (such as
the forward run's output) keeps its cells: the four columns are appended as
Tm-HH_reverse, Tm-ice_reverse, Branch_reverse and Warning_reverse.
Where the ternary and the cotectic point (Tm-ice = Tm-HH) give one
composition, the ternary answer is written; XNaCl = 1 gives Tm-HH = -21.2.
Running quenwell-batch on the output gives the composition back (to the
digits the composition was given in, when --digits is two more than those).

Exit status: 0 when every row was computed, 1 when any row was rejected,
2 for a usage or input/output error (no output file is left behind).
)";

}  // namespace

std::string HelpText()
{
    // The table options in their order, with the tool's own among them:
    // -o first, --plot before the diagram's options, --summary before the
    // summary's, --help and --version last.
    std::string text = kHelpIntro;
    text += table::HelpBlock(kOutput.usage, kOutput.help);
    for (const table::OptionDescriptor& d : table::TableOptionDescriptors()) {
        // The own options are placed by the id of the row they precede, not by position, so
        // reordering the table moves them along. If the table lost its kPlotType or kSummaryStyle
        // row, --plot or --summary would drop out of the help.
        if (d.id == table::OptionId::kPlotType)
            text += table::HelpBlock(kPlot.usage, kPlot.help);
        if (d.id == table::OptionId::kSummaryStyle)
            text += table::HelpBlock(kSummary.usage, kSummary.help);
        text += table::HelpBlock(d);
    }
    text += table::HelpBlock(kHelp.usage, kHelp.help);
    text += table::HelpBlock(kVersion.usage, kVersion.help);
    return text + kHelpAfter;
}

}  // namespace quenwell::cli
