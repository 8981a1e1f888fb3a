#include "cli/options.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <string_view>

#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/text/number_text.h"
#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "workbook/reader.h"

namespace quenwell::cli {
namespace {

// Stores an option's value into the options.
using Setter = Status (*)(Options&, std::string_view value);

struct OptionDef {
    const char* longName;  // without the leading "--"
    char shortName;        // 0 when there is none
    bool takesValue;
    Setter set;
};

Status SetDelimiter(Options& o, std::string_view v)
{
    if (v == "," || v == "comma")
        o.delimiter = ',';
    else if (v == ";" || v == "semicolon")
        o.delimiter = ';';
    else if (v == "\t" || v == "\\t" || v == "tab")
        o.delimiter = '\t';
    else
        return Error{"--delimiter must be comma, semicolon or tab (or ',', ';', '\\t'), not '" +
                     std::string(v) + "'"};
    return Ok();
}

Status SetDigits(Options& o, std::string_view v)
{
    int n = 0;
    bool ok = !v.empty() && v.size() <= 2;
    for (char c : v) {
        if (c < '0' || c > '9')
            ok = false;
        else
            n = n * 10 + (c - '0');
    }
    if (!ok || n > 17)
        return Error{"--digits must be a whole number from 0 to 17, not '" + std::string(v) + "'"};
    o.digits = n;
    return Ok();
}

Status SetSigma(Options& o, std::string_view v)
{
    const std::optional<double> s = ParseNumber(v);
    if (!s || !(*s >= 0 && *s <= kMaxSigma))
        return Error{"--sigma must be a number of degrees C from 0 to 10, not '" + std::string(v) + "'"};
    o.sigma = *s;
    return Ok();
}

// QUANTITY=WIDTH: a summarised quantity's name (checked against the header
// later) and the widest w90 of a consistent group, in its unit.
Status SetConsistency(Options& o, std::string_view v)
{
    std::optional<table::ConsistencyWidth> width = table::ParseConsistencyWidth(v);
    if (!width)
        return Error{"--consistency must be QUANTITY=WIDTH with a WIDTH of 0 or more, such as "
                     "Th=15, not '" + std::string(v) + "'"};
    o.consistency.push_back(std::move(*width));
    return Ok();
}

// A trapping temperature or pressure: any finite number; the heating rules
// say for each row whether it lies on the row's isochore.
Status SetTrap(std::optional<double>& trap, const char* option, const char* what,
               std::string_view v)
{
    const std::optional<double> x = ParseNumber(v);
    if (!x || !std::isfinite(*x))
        return Error{std::string(option) + " must be " + what + ", not '" + std::string(v) + "'"};
    trap = *x;
    return Ok();
}

Status SetSystem(Options& o, std::string_view v)
{
    const std::optional<table::FluidSystem> system = table::ParseFluidSystem(v);
    if (!system)
        return Error{table::UnknownSystemMessage("--system", v)};
    o.system = *system;
    return Ok();
}

Status SetEos(Options& o, std::string_view v)
{
    const std::optional<HeatingModel> model = table::ParseHeatingModel(v);
    if (!model)
        return Error{table::UnknownHeatingModelMessage("--eos", v)};
    o.eos = *model;
    return Ok();
}

Status SetPlot(Options& o, std::string_view v)
{
    if (!diagram::PlotFormatOf(v))
        return Error{"--plot needs a file name ending in .svg, .pdf or .png, not '" + std::string(v) + "'"};
    o.plot = std::string(v);
    return Ok();
}

Status SetPlotType(Options& o, std::string_view v)
{
    const std::optional<diagram::PlotType> type = diagram::ParsePlotType(v);
    if (!type)
        return Error{"--plot-type must be salinity-xnacl, ternary, th-salinity or isochores, "
                     "not '" + std::string(v) + "'"};
    o.plotType = *type;
    return Ok();
}

Status SetPlotRange(const char* name, std::optional<diagram::AxisRange>& range, std::string_view v)
{
    std::string problem;
    range = diagram::ParseAxisRange(v, &problem);
    if (!range)
        return Error{std::string(name) + " " + problem};
    return Ok();
}

Status SetPlotSize(Options& o, std::string_view v)
{
    const std::optional<diagram::PlotSize> size = diagram::ParsePlotSize(v);
    if (!size)
        return Error{"--plot-size must be WIDTHxHEIGHT in pixels, each " +
                     std::to_string(diagram::kMinPlotSide) + " to " +
                     std::to_string(diagram::kMaxPlotSide) + ", the height half to one and a half times the width, not '" + std::string(v) + "'"};
    o.plotSize = *size;
    return Ok();
}

const OptionDef kOptions[] = {
    {"output", 'o', true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"-o (--output) needs a file name"});
         if (v == "-")
             o.output.reset();  // standard output, as "-" is standard input
         else
             o.output = std::string(v);
         return Ok();
     }},
    {"delimiter", 'd', true, SetDelimiter},
    {"decimal-comma", 0, false, [](Options& o, std::string_view) {
         o.decimalComma = true;
         return Ok();
     }},
    {"no-decimal-comma", 0, false, [](Options& o, std::string_view) {
         o.decimalComma = false;
         return Ok();
     }},
    {"sheet", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--sheet needs the name of a worksheet"});
         o.worksheet = std::string(v);
         return Ok();
     }},
    {"hh", 0, true, [](Options& o, std::string_view v) {
         o.hhColumn = std::string(v);
         return Ok();
     }},
    {"ice", 0, true, [](Options& o, std::string_view v) {
         o.iceColumn = std::string(v);
         return Ok();
     }},
    {"digits", 0, true, SetDigits},
    {"sigma", 0, true, SetSigma},
    {"plot", 0, true, SetPlot},
    {"plot-type", 0, true, SetPlotType},
    {"plot-size", 0, true, SetPlotSize},
    {"plot-title", 0, true, [](Options& o, std::string_view v) {
         o.plotTitle = std::string(v);
         return Ok();
     }},
    {"plot-x", 0, true, [](Options& o, std::string_view v) {
         return SetPlotRange("--plot-x", o.plotX, v);
     }},
    {"plot-y", 0, true, [](Options& o, std::string_view v) {
         return SetPlotRange("--plot-y", o.plotY, v);
     }},
    {"group", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--group needs a column name"});
         o.group = std::string(v);
         return Ok();
     }},
    {"summary", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--summary needs a file name, or - for standard output"});
         o.summary = std::string(v);
         return Ok();
     }},
    {"summary-style", 0, true, [](Options& o, std::string_view v) {
         const std::optional<table::SummaryStyle> style = table::ParseSummaryStyle(v);
         if (!style)
             return Status(Error{"--summary-style must be full or paper, not '" + std::string(v) + "'"});
         o.summaryStyle = *style;
         o.summaryStyleGiven = true;
         return Ok();
     }},
    {"stat", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--stat needs a column name"});
         o.stats.emplace_back(v);
         return Ok();
     }},
    {"consistency", 0, true, SetConsistency},
    {"heating", 0, false, [](Options& o, std::string_view) {
         o.heating = true;
         return Ok();
     }},
    {"th", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--th needs a column name"});
         o.thColumn = std::string(v);
         return Ok();
     }},
    {"trap-t", 0, true, [](Options& o, std::string_view v) {
         // Its top is the model's, checked once --eos is known too.
         o.trapTText = std::string(v);
         return SetTrap(o.trapT, "--trap-t", "a trapping temperature in degrees C", v);
     }},
    {"trap-p", 0, true, [](Options& o, std::string_view v) {
         return SetTrap(o.trapP, "--trap-p", "a trapping pressure in bar", v);
     }},
    {"eos", 0, true, SetEos},
    {"system", 0, true, SetSystem},
    {"halite", 0, true, [](Options& o, std::string_view v) {
         if (v.empty())
             return Status(Error{"--halite needs a column name"});
         o.haliteColumn = std::string(v);
         return Ok();
     }},
    {"tm-hh-unobserved", 0, true, [](Options& o, std::string_view v) {
         if (v != "maximum")
             return Status(Error{"--tm-hh-unobserved must be maximum (an empty Tm-HH cell taken "
                                 "as Tm-ice at or below -21.2, else -21.2), not '" +
                                 std::string(v) + "'"});
         o.unobservedHH = table::UnobservedHH::kMaximum;
         return Ok();
     }},
    {"reverse", 0, false, [](Options& o, std::string_view) {
         o.reverse = true;
         return Ok();
     }},
    {"help", 'h', false, [](Options& o, std::string_view) {
         o.help = true;
         return Ok();
     }},
    {"version", 'V', false, [](Options& o, std::string_view) {
         o.version = true;
         return Ok();
     }},
};

// True when two paths name one file, also when spelled differently ("./x",
// "/full/path/x") or reached through a link.
bool SamePath(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code ea, eb;
    const std::filesystem::path ca =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const std::filesystem::path cb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

const OptionDef* FindLong(std::string_view name)
{
    for (const OptionDef& def : kOptions)
        if (name == def.longName)
            return &def;
    return nullptr;
}

const OptionDef* FindShort(char name)
{
    for (const OptionDef& def : kOptions)
        if (def.shortName != 0 && def.shortName == name)
            return &def;
    return nullptr;
}

}  // namespace

Result<Options> ParseCommandLine(int argc, const char* const* argv)
{
    Options options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionDef* def = nullptr;
        std::string shown;  // the option as the user wrote it, for messages
        std::optional<std::string_view> inlineValue;
        if (arg[1] == '-') {
            std::string_view name = arg.substr(2);
            const std::size_t eq = name.find('=');
            if (eq != std::string_view::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            def = FindLong(name);
            shown = std::string(arg.substr(0, 2 + name.size()));
        } else {
            // Short options combine (-hV, -qo out.csv); one that takes a
            // value takes the rest of the word (-oout.csv) or the next word.
            std::size_t k = 1;
            for (; k + 1 < arg.size(); ++k) {
                const OptionDef* flag = FindShort(arg[k]);
                if (flag == nullptr || flag->takesValue)
                    break;
                if (Status set = flag->set(options, {}); !set)
                    return set.error();
            }
            def = FindShort(arg[k]);
            shown = std::string("-") + arg[k];
            if (k + 1 < arg.size())
                inlineValue = arg.substr(k + 1);
        }
        if (def == nullptr) {
            return Error{"unknown option '" + shown + "'"};
        }

        std::string_view value;
        if (def->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Error{"option '" + shown + "' needs a value"};
            }
        } else if (inlineValue) {
            return Error{"option '" + shown + "' takes no value"};
        }
        if (Status set = def->set(options, value); !set)
            return set.error();
    }
    if (operands.size() > 1) {
        return Error{"only one input FILE may be given (got '" + operands[0] + "' and '" +
                     operands[1] + "')"};
    }
    if (!operands.empty())
        options.input = operands[0];
    if (options.worksheet && !workbook::FormatOfName(options.input))
        return Error{"--sheet only applies to an .xlsx or .ods FILE"};
    if (options.reverse) {
        const bool nacl = options.system == table::FluidSystem::H2ONaCl;
        const char* stray = options.hhColumn       ? "--hh"
                            : options.iceColumn    ? "--ice"
                            : options.sigma        ? "--sigma"
                            : options.plot         ? "--plot"
                            : options.summary      ? "--summary"
                            : options.heating      ? "--heating"
                            : nacl                 ? "--system h2o-nacl"
                            : options.haliteColumn ? "--halite"
                            : options.unobservedHH ? "--tm-hh-unobserved"
                                                   : nullptr;
        if (stray)
            return Error{std::string(stray) + " does not apply to --reverse, which reads "
                         "compositions and writes temperatures"};
    }
    if (options.trapT) {
        // The top of the trapping temperatures is the model's.
        const HeatingModel model = options.eos.value_or(table::kDefaultHeatingModel);
        const double highest = table::HighestTrapTemperature(model);
        if (!(*options.trapT <= highest))
            return Error{"--trap-t must be at most " + FormatFixed(highest, 0) + " degrees C, " +
                         table::HighestTrapTemperatureWhy(model) + ", not '" +
                         options.trapTText + "'"};
    }
    if (!options.heating) {
        const char* stray = options.thColumn ? "--th"
                            : options.trapT  ? "--trap-t"
                            : options.trapP  ? "--trap-p"
                            : options.eos    ? "--eos"
                                             : nullptr;
        if (stray)
            return Error{std::string(stray) + " only applies to the heating stage: add --heating"};
    }
    if (options.system == table::FluidSystem::H2ONaCl) {
        if (options.hhColumn)
            return Error{"--hh does not apply to --system h2o-nacl, which needs no Tm-HH column"};
        if (options.unobservedHH)
            return Error{"--tm-hh-unobserved does not apply to --system h2o-nacl, which needs no "
                         "Tm-HH column"};
    } else if (options.haliteColumn) {
        return Error{"--halite only applies to --system h2o-nacl"};
    }
    if (!options.plot) {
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
        return Error{"--plot must name a file of its own, not the input or the -o file"};
    }
    if (options.plot && options.system == table::FluidSystem::H2ONaCl) {
        // The salinity-XNaCl and ternary diagrams map the H2O-NaCl-CaCl2
        // system, its cotectic and its range; an H2O-NaCl fluid has XNaCl 1
        // and salinities up to halite's, and is drawn against Th.
        const diagram::PlotType type = options.plotType.value_or(diagram::PlotType::ThSalinity);
        if (type == diagram::PlotType::SalinityXNaCl || type == diagram::PlotType::Ternary)
            return Error{std::string("--plot-type ") +
                         (type == diagram::PlotType::Ternary ? "ternary" : "salinity-xnacl") +
                         " draws the H2O-NaCl-CaCl2 system, not an H2O-NaCl table: use th-salinity "
                         "(the default with --system h2o-nacl) or isochores"};
        options.plotType = type;
    }
    if (options.plot && options.plotType == diagram::PlotType::Isochores && !options.heating)
        return Error{"--plot-type isochores draws the heating stage's isochores: add --heating"};
    if (options.plot) {
        // Each axis's range within what its diagram shows, on the run's model.
        const diagram::PlotType type = options.plotType.value_or(diagram::PlotType::SalinityXNaCl);
        const HeatingModel model = options.eos.value_or(table::kDefaultHeatingModel);
        for (const auto& [name, range, limits] :
             {std::tuple{"--plot-x", options.plotX, diagram::XAxisLimits(type, model)},
              std::tuple{"--plot-y", options.plotY, diagram::YAxisLimits(type, model)}})
            if (range)
                if (const std::string problem = diagram::AxisRangeProblem(*range, limits, type);
                    !problem.empty())
                    return Error{std::string(name) + " " + problem};
    }
    const bool thDiagram = options.plot && options.plotType == diagram::PlotType::ThSalinity;
    if (!options.summary) {
        if (options.group && !options.plot)
            return Error{"--group only applies to a diagram or a summary: add --plot FILE or "
                         "--summary FILE"};
        if (!options.consistency.empty())
            return Error{"--consistency only applies to a summary: add --summary FILE"};
        if (options.summaryStyleGiven)
            return Error{"--summary-style only applies to a summary: add --summary FILE"};
        if (!options.stats.empty() && !thDiagram)
            return Error{"--stat only applies to a summary or a th-salinity diagram: add "
                         "--summary FILE"};
    } else if (*options.summary == "-") {
        if (!options.output)
            return Error{"--summary - writes to standard output, where the table goes too: "
                         "write the table to a file with -o, or the summary to a file"};
    } else if ((options.output && SamePath(*options.output, *options.summary)) ||
               (options.input != "-" && SamePath(options.input, *options.summary)) ||
               (options.plot && SamePath(*options.plot, *options.summary))) {
        return Error{"--summary must name a file of its own, not the input, the -o file or "
                     "the diagram"};
    }
    return options;
}

std::string HelpText()
{
    return R"(Usage: quenwell-batch [OPTIONS] [FILE]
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
  -o, --output OUT      write to OUT (through a temporary file in OUT's folder,
                        renamed at the end; never the input file itself);
                        "-" is standard output
  -d, --delimiter D     comma, semicolon or tab; detected from the header line
                        when not given
      --decimal-comma   numbers use a decimal comma ("-21,2"), also in the
                        results; on by default when the delimiter is a semicolon,
                        off otherwise
      --no-decimal-comma  numbers use a decimal point, also with semicolons
      --sheet NAME      the worksheet to read of an .xlsx or .ods FILE (default:
                        the first). Each cell is read as stored: a formula's
                        last computed value, numbers in full (in the table's
                        decimal mark), dates as 2024-03-01 or 2024-03-01
                        12:30:00; rows with nothing in them are passed over,
                        and messages give the row's number in the worksheet.
                        The table is written comma-separated unless
                        --delimiter says otherwise. A workbook is read from
                        a FILE, not from standard input
      --hh COLUMN       the header name of the Tm-HH column
      --ice COLUMN      the header name of the Tm-ice column
      --digits N        decimals of the results, 0 to 17 (default 2), rounded
                        half away from zero like the calculator
      --tm-hh-unobserved maximum
                        for a row whose Tm-HH cell is empty (hydrohalite not
                        seen to melt): take Tm-HH = Tm-ice when Tm-ice is at or
                        below -21.2, else -21.2, as the calculator advises;
                        XNaCl and the salinity are then the largest possible,
                        and Branch says so: NaCl-H2O (maximum). Without it
                        such a row has no results, and its Warning gives
                        that advice
      --sigma S         standard uncertainty of both temperatures (degrees C,
                        0 to 10); adds XNaCl_sd and Salinity_sd, propagated to
                        first order within the row's branch
      --plot FILE       also draw a diagram of the computed rows; the format
                        comes from FILE's extension: .svg, .pdf or .png
      --plot-type TYPE  salinity-xnacl (default): salinity against XNaCl among
                        the ice-melting isotherms; ternary: the water-rich
                        corner of the H2O-NaCl-CaCl2 triangle, in wt.%; or
                        th-salinity: salinity against Th (a Th column or the
                        first --stat column), each group's range as a box and
                        its mean as a cross; or isochores (with --heating):
                        pressure against temperature, each row's isochore
                        from (Th, Ph), the L-V curve of each group's mean
                        salinity up to its critical point, and the --trap-t
                        and --trap-p values as lines. With --system h2o-nacl
                        th-salinity is the default, in wt.% NaCl, and
                        salinity-xnacl and ternary, maps of the CaCl2-bearing
                        system, are refused
      --plot-size WxH   pixels of a .png (default 1050x840, a 3.5-inch column
                        at 300 dpi); .svg and .pdf take only its aspect ratio.
                        Each side 300 to 8000, the height 1/2 to 3/2 of the
                        width, so that the diagram and its text fit
      --plot-title TEXT the line above the diagram (default: the input's file
                        name and how many inclusions are drawn); an empty
                        TEXT leaves the line out
      --plot-x MIN:MAX  the range of the diagram's horizontal axis: XNaCl
                        (0 to 1), Th (-100 to 1000 degrees C) or temperature
                        (0 to 700 degrees C, 1000 with --eos driesner);
                        default: fitted to the data
      --plot-y MIN:MAX  the range of its vertical axis: salinity (0 to 35
                        wt.% against XNaCl, 0 to 100 against Th) or
                        pressure (0 to 6000 bar, 5000 with --eos driesner).
                        Points outside are cut off at the frame; the ternary
                        diagram takes neither
      --group COLUMN    group the rows by the values of COLUMN, such as a
                        fluid-inclusion assemblage: the diagram's points are
                        coloured by group, with a legend; the summary has a
                        row per group
      --summary FILE    also write a summary per group (one group "all"
                        without --group): n, n_computed, then mean, sd, median,
                        min, max, range and w90 (the narrowest interval holding
                        90% of the values) of Tm-HH, Tm-ice, XNaCl,
                        Salinity_wt%, NaCl_wt%, CaCl2_wt% and of a Th column
                        (Th, Th(LV), Th_tot, Th tot, Thtot, Th-tot) or the
                        --stat columns, with --heating also of its numeric
                        columns, over the computed rows, in the table's
                        delimiter, decimal mark and --digits; "-" is standard
                        output when the table goes to -o
      --summary-style STYLE
                        full (default): every statistic above; or paper: the
                        table a paper prints, one row per group with n (its
                        computed rows) and a "mean ± sd" cell per quantity
                        that has values, followed by (k) when only k rows
                        have one: Tm-HH, Tm-ice, Tm-halite, XNaCl, Salinity_wt%,
                        NaCl_wt%, CaCl2_wt%, the Th or --stat columns and
                        the heating stage's; an H2O-NaCl table shows neither
                        XNaCl, NaCl_wt% nor CaCl2_wt%
      --stat COLUMN     summarise COLUMN too (repeatable), in place of the Th
                        column
      --consistency QUANTITY=WIDTH
                        add a column Consistent: yes when the group's w90 of
                        each named QUANTITY (repeatable) is at most WIDTH, no
                        when not, too few under 3 computed rows or values
      --system SYSTEM   h2o-nacl-cacl2 (default): Tm-HH and Tm-ice as above; or
                        h2o-nacl: no Tm-HH column; the salinity (wt.% NaCl)
                        comes from a Tm-halite cell that is not empty, read
                        as strictly as a temperature (Branch: halite), else
                        from Tm-ice (Branch: NaCl-H2O);
                        XNaCl is 1. A Tm-halite column is found by its name:
                        Tm-halite, Tm(halite), Tm_halite, Tmhalite, Tm halite
      --halite COLUMN   the header name of the Tm-halite column (h2o-nacl)
      --heating         add the heating stage for each row from its Th cell
                        (homogenization liquid + vapour to liquid, degrees C):
                        Density_g/cm3 (bulk density, two decimals more than
                        --digits), Ph_bar (pressure at Th), dPdT_bar/C (slope
                        of the isochore) and Heating_note (why these are
                        empty, or the caution that goes with them). In
                        h2o-nacl-cacl2 the salinity stands in as NaCl-
                        equivalent, and the note says so when CaCl2 is present
      --eos MODEL       the heating stage's model: driesner (default), the
                        Driesner model on IAPWS-95 water with curved
                        isochores, 0 to 1000 degrees C and 1 to 5000 bar; or
                        bodnar, the empirical set with straight isochores,
                        kept to reproduce published numbers (see below)
      --th COLUMN       the header name of the Th column; found as the summary
                        finds it when not given
      --trap-t T        trapping temperature (degrees C, at most 1000, or 700
                        with --eos bodnar): add P_trap_bar, the pressure at
                        T on each row's isochore
      --trap-p P        trapping pressure (bar): add T_trap_C, the temperature
                        at P on each row's isochore
      --reverse         the other way round: read compositions and append the
                        temperatures that give them (see below); not with
                        the heating stage nor --system h2o-nacl
  -h, --help            print this help and exit
  -V, --version         print the version and exit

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
}

}  // namespace quenwell::cli
