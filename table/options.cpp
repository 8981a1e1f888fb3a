/*
 * Defines the table options in one descriptor table and derives the parsing, error texts, help and
 * JSON schema from it. SetTableOption looks up an option's descriptor, reads the value and stores
 * it in TableOptions, or returns an OptionError that Describe turns into words. Rules that span
 * several options are left to CheckTableOptions and CheckOptionsApply, which are meant to run once
 * all the options are set, because an earlier option may depend on a later one. The table must
 * stay in the order of OptionId, since DescriptorOf uses the id as an index.
 */
#include "table/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "core/text/number_text.h"
#include "core/text/words.h"
#include "table/dialect.h"
#include "table/systems.h"

namespace quenwell::table {
namespace {

// The choice lists are functions because a descriptor holds a pointer to one, which Expected and
// TableOptionsSchemaJson call when they need the names. They are for display: SetTableOption does
// its own reading, and ReadDelimiter takes spellings not listed here.
std::vector<std::string> DelimiterChoices() { return {"comma", "semicolon", "tab"}; }
std::vector<std::string> UnobservedChoices() { return {"maximum"}; }
std::vector<std::string> SummaryStyleChoices() { return {"full", "paper"}; }
// Built from diagram::kPlotTypeNames, so a type added there appears in the messages and the schema
// without a change here.
std::vector<std::string> PlotTypeChoices()
{
    std::vector<std::string> names;
    for (const diagram::PlotTypeName& t : diagram::kPlotTypeNames)
        names.emplace_back(t.name);
    return names;
}
std::vector<std::string> SystemChoices()
{
    std::vector<std::string> names;
    for (const SystemInfo& info : kSystems)
        names.emplace_back(info.name);
    return names;
}
// Keeps the order of kHeatingModels, whose first entry is the default. Expected relies on that
// when it marks the first choice as the default.
std::vector<std::string> ModelChoices()
{
    std::vector<std::string> names;
    for (const HeatingModelName& m : kHeatingModels)
        names.emplace_back(m.name);
    return names;
}

using K = OptionKind;
using Id = OptionId;

// What --plot-x and --plot-y take.
constexpr const char* kAxisRange = "MIN:MAX, two numbers with a colon between and MIN below MAX";

// One row per option, in the order of OptionId and of --help.
const std::vector<OptionDescriptor> kDescriptors = {
    {Id::kDelimiter, "delimiter", 'd', K::kChoice, "D",
     "comma, semicolon or tab (or ',', ';', '\\t')", nullptr, DelimiterChoices, false, false, "",
     "comma, semicolon or tab; detected from the header line\n"
     "when not given"},
    {Id::kDecimalComma, "decimal-comma", 0, K::kFlag, "", nullptr, nullptr, nullptr, false, false,
     "",
     "numbers use a decimal comma (\"-21,2\"), also in the\n"
     "results; on by default when the delimiter is a semicolon,\n"
     "off otherwise"},
    {Id::kNoDecimalComma, "no-decimal-comma", 0, K::kFlag, "", nullptr, nullptr, nullptr, false,
     false, "", "numbers use a decimal point, also with semicolons"},
    {Id::kSheet, "sheet", 0, K::kText, "NAME", nullptr, "the name of a worksheet", nullptr, false,
     false, "",
     "the worksheet to read of an .xlsx or .ods FILE (default:\n"
     "the first). Each cell is read as stored: a formula's\n"
     "last computed value, numbers in full (in the table's\n"
     "decimal mark), dates as 2024-03-01 or 2024-03-01\n"
     "12:30:00; rows with nothing in them are passed over,\n"
     "and messages give the row's number in the worksheet.\n"
     "The table is written comma-separated unless\n"
     "--delimiter says otherwise. A workbook is read from\n"
     "a FILE, not from standard input"},
    {Id::kHH, "hh", 0, K::kColumn, "COLUMN", nullptr, nullptr, nullptr, false, false, "",
     "the header name of the Tm-HH column"},
    {Id::kIce, "ice", 0, K::kColumn, "COLUMN", nullptr, nullptr, nullptr, false, false, "",
     "the header name of the Tm-ice column"},
    {Id::kDigits, "digits", 0, K::kWhole, "N", "a whole number from 0 to 17", nullptr, nullptr,
     false, false, "2",
     "decimals of the results, 0 to 17 (default 2), rounded\n"
     "half away from zero like the calculator"},
    {Id::kTmHHUnobserved, "tm-hh-unobserved", 0, K::kChoice, "maximum",
     "maximum (an empty Tm-HH cell taken as Tm-ice at or below -21.2, else -21.2)", nullptr,
     UnobservedChoices, false, false, "",
     "for a row whose Tm-HH cell is empty (hydrohalite not\n"
     "seen to melt): take Tm-HH = Tm-ice when Tm-ice is at or\n"
     "below -21.2, else -21.2, as the calculator advises;\n"
     "XNaCl and the salinity are then the largest possible,\n"
     "and Branch says so: NaCl-H2O (maximum). Without it\n"
     "such a row has no results, and its Warning gives\n"
     "that advice"},
    {Id::kSigma, "sigma", 0, K::kNumber, "S", "a number of degrees C from 0 to 10", nullptr,
     nullptr, false, false, "",
     "standard uncertainty of both temperatures (degrees C,\n"
     "0 to 10); adds XNaCl_sd and Salinity_sd, propagated to\n"
     "first order within the row's branch"},
    {Id::kPlotType, "plot-type", 0, K::kChoice, "TYPE", nullptr, nullptr, PlotTypeChoices, false,
     false, "salinity-xnacl",
     "salinity-xnacl (default): salinity against XNaCl among\n"
     "the ice-melting isotherms; ternary: the water-rich\n"
     "corner of the H2O-NaCl-CaCl2 triangle, in wt.%; or\n"
     "th-salinity: salinity against Th (a Th column or the\n"
     "first --stat column), each group's range as a box and\n"
     "its mean as a cross; or isochores (with --heating):\n"
     "pressure against temperature, each row's isochore\n"
     "from (Th, Ph), the L-V curve of each group's mean\n"
     "salinity up to its critical point, and the --trap-t\n"
     "and --trap-p values as lines. With --system h2o-nacl\n"
     "th-salinity is the default, in wt.% NaCl, and\n"
     "salinity-xnacl and ternary, maps of the CaCl2-bearing\n"
     "system, are refused"},
    {Id::kPlotSize, "plot-size", 0, K::kText, "WxH", nullptr, nullptr, nullptr, false, false,
     "1050x840",
     "pixels of a .png (default 1050x840, a 3.5-inch column\n"
     "at 300 dpi); .svg and .pdf take only its aspect ratio.\n"
     "Each side 300 to 8000, the height 1/2 to 3/2 of the\n"
     "width, so that the diagram and its text fit"},
    {Id::kPlotTitle, "plot-title", 0, K::kText, "TEXT", nullptr, nullptr, nullptr, false, false, "",
     "the line above the diagram (default: the input's file\n"
     "name and how many inclusions are drawn); an empty\n"
     "TEXT leaves the line out"},
    {Id::kPlotX, "plot-x", 0, K::kText, "MIN:MAX",
     kAxisRange, nullptr, nullptr, false,
     false, "",
     "the range of the diagram's horizontal axis: XNaCl\n"
     "(0 to 1), Th (-100 to 1000 degrees C) or temperature\n"
     "(0 to 1000 degrees C, 700 with --eos bodnar);\n"
     "default: fitted to the data"},
    {Id::kPlotY, "plot-y", 0, K::kText, "MIN:MAX",
     kAxisRange, nullptr, nullptr, false,
     false, "",
     "the range of its vertical axis: salinity (0 to 35\n"
     "wt.% against XNaCl, 0 to 100 against Th) or pressure\n"
     "(0 to 5000 bar, 6000 with --eos bodnar). Points\n"
     "outside are cut off at the frame; the ternary diagram\n"
     "takes neither"},
    {Id::kGroup, "group", 0, K::kColumn, "COLUMN", nullptr, "a column name", nullptr, false,
     false, "",
     "group the rows by the values of COLUMN, such as a\n"
     "fluid-inclusion assemblage: the diagram's points are\n"
     "coloured by group, with a legend; the summary has a\n"
     "row per group"},
    {Id::kSummaryStyle, "summary-style", 0, K::kChoice, "STYLE", nullptr, nullptr,
     SummaryStyleChoices, false, false, "full",
     "full (default): every statistic above; or paper: the\n"
     "table a paper prints, one row per group with n (its\n"
     "computed rows) and a \"mean \xC2\xB1 sd\" cell per quantity\n"
     "that has values, followed by (k) when only k rows\n"
     "have one: Tm-HH, Tm-ice, Tm-halite, XNaCl, Salinity_wt%,\n"
     "NaCl_wt%, CaCl2_wt%, the Th or --stat columns and\n"
     "the heating stage's; an H2O-NaCl table shows neither\n"
     "XNaCl, NaCl_wt% nor CaCl2_wt%"},
    {Id::kStat, "stat", 0, K::kColumn, "COLUMN", nullptr, "a column name", nullptr, false, true,
     "",
     "summarise COLUMN too (repeatable), in place of the Th\n"
     "column"},
    {Id::kConsistency, "consistency", 0, K::kList, "QUANTITY=WIDTH",
     "QUANTITY=WIDTH with a WIDTH of 0 or more, such as Th=15", nullptr, nullptr, false, true, "",
     "add a column Consistent: yes when the group's w90 of\n"
     "each named QUANTITY is at most WIDTH, no when not, too\n"
     "few under 3 computed rows or values; several widths\n"
     "split by , or ; (Th=15,Salinity_wt%=2), or repeated"},
    {Id::kSystem, "system", 0, K::kChoice, "SYSTEM", nullptr, nullptr, SystemChoices, true, false,
     kSystems[0].name,
     "h2o-nacl-cacl2 (default): Tm-HH and Tm-ice as above; or\n"
     "h2o-nacl: no Tm-HH column; the salinity (wt.% NaCl)\n"
     "comes from a Tm-halite cell that is not empty, read\n"
     "as strictly as a temperature (Branch: halite), else\n"
     "from Tm-ice (Branch: NaCl-H2O);\n"
     "XNaCl is 1. A Tm-halite column is found by its name:\n"
     "Tm-halite, Tm(halite), Tm_halite, Tmhalite, Tm halite"},
    {Id::kHalite, "halite", 0, K::kColumn, "COLUMN", nullptr, "a column name", nullptr, false,
     false, "", "the header name of the Tm-halite column (h2o-nacl)"},
    {Id::kHeating, "heating", 0, K::kFlag, "", nullptr, nullptr, nullptr, false, false, "",
     "add the heating stage for each row from its Th cell\n"
     "(homogenization liquid + vapour to liquid, degrees C):\n"
     "Density_g/cm3 (bulk density, two decimals more than\n"
     "--digits), Ph_bar (pressure at Th), dPdT_bar/C (slope\n"
     "of the isochore) and Heating_note (why these are\n"
     "empty, or the caution that goes with them). In\n"
     "h2o-nacl-cacl2 the salinity stands in as NaCl-\n"
     "equivalent, and the note says so when CaCl2 is present"},
    {Id::kEos, "eos", 0, K::kChoice, "MODEL", nullptr, nullptr, ModelChoices, true, false,
     kHeatingModels[0].name,
     "the heating stage's model: driesner (default), the\n"
     "Driesner model on IAPWS-95 water with curved\n"
     "isochores, 0 to 1000 degrees C and 1 to 5000 bar; or\n"
     "bodnar, the empirical set with straight isochores,\n"
     "kept to reproduce published numbers (see below)"},
    {Id::kTh, "th", 0, K::kColumn, "COLUMN", nullptr, "a column name", nullptr, false, false, "",
     "the header name of the Th column; found as the summary\n"
     "finds it when not given"},
    {Id::kTrapT, "trap-t", 0, K::kNumber, "T", "a trapping temperature in degrees C", nullptr,
     nullptr, false, false, "",
     "trapping temperature (degrees C, at most 1000, or 700\n"
     "with --eos bodnar): add P_trap_bar, the pressure at\n"
     "T on each row's isochore"},
    {Id::kTrapP, "trap-p", 0, K::kNumber, "P", "a trapping pressure in bar", nullptr, nullptr,
     false, false, "",
     "trapping pressure (bar): add T_trap_C, the temperature\n"
     "at P on each row's isochore"},
    {Id::kReverse, "reverse", 0, K::kFlag, "", nullptr, nullptr, nullptr, false, false, "",
     "the other way round: read compositions and append the\n"
     "temperatures that give them (see below); not with\n"
     "the heating stage nor --system h2o-nacl"},
};

// What a valid value of the option is, for its message.
std::string Expected(const OptionDescriptor& d)
{
    // Built from the limits themselves instead of fixed text in the descriptor, so the message
    // follows when they change.
    if (d.id == OptionId::kPlotSize)
        return "WIDTHxHEIGHT in pixels, each " + std::to_string(diagram::kMinPlotSide) + " to " +
               std::to_string(diagram::kMaxPlotSide) +
               ", the height half to one and a half times the width";
    // A descriptor's own wording wins over the choice list; the delimiter uses this to mention the
    // literal characters it also takes.
    if (d.expected != nullptr)
        return d.expected;
    if (d.kind == OptionKind::kFlag)
        return "given alone, or 1, true, yes, 0, false or no";
    if (d.choices == nullptr)
        return "a value";
    const std::vector<std::string> choices = d.choices();
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Commas between the items and "or" before the last: full and paper give "full or paper",
        // and three items a, b, c give "a, b or c". With markDefault the models read "driesner
        // (the default) or bodnar".
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
        if (i == 0 && d.markDefault)
            text += " (the default)";
    }
    return text;
}

// An empty or blank value counts as true, so that a flag given alone switches it on. Words match
// in any case, and anything else gives nullopt instead of a guess.
std::optional<bool> ReadFlag(std::string_view v)
{
    v = TrimBlanks(v);
    if (v.empty() || v == "1" || EqualNoCase(v, "true") || EqualNoCase(v, "yes"))
        return true;
    if (v == "0" || EqualNoCase(v, "false") || EqualNoCase(v, "no"))
        return false;
    return std::nullopt;
}

// Matches exactly, with no trimming and no change of case, because a tab is itself a blank and
// trimming could remove it. "\\t" is the two characters backslash and t, as a user would type them
// on a command line; a real tab works too.
std::optional<char> ReadDelimiter(std::string_view v)
{
    if (v == "," || v == "comma")
        return ',';
    if (v == ";" || v == "semicolon")
        return ';';
    if (v == "\t" || v == "\\t" || v == "tab")
        return '\t';
    return std::nullopt;
}

std::optional<int> ReadDigits(std::string_view v)
{
    int n = 0;
    // Limiting the length to two characters first keeps n at 99 or below, so the sum in the loop
    // cannot overflow. It also refuses a padded "002", while "02" still reads as 2.
    if (v.empty() || v.size() > 2)
        return std::nullopt;
    for (char c : v) {
        // Digits only: a sign, a blank or a decimal mark refuses the whole value.
        if (c < '0' || c > '9')
            return std::nullopt;
        // For "17", n goes from 1 to 1 * 10 + 7 = 17, the highest value let through below.
        n = n * 10 + (c - '0');
    }
    if (n > 17)
        return std::nullopt;
    return n;
}

// A trapping temperature or pressure: any finite number, read as a field
// is (a decimal comma between digits too); the heating rules say for each
// row whether it lies on the row's isochore.
std::optional<double> ReadTrap(std::string_view v)
{
    const std::optional<double> x = ParseField(TrimBlanks(v));
    // Infinity and NaN are refused here, so that the later comparison with the model's top
    // temperature is between ordinary numbers.
    if (!x || !std::isfinite(*x))
        return std::nullopt;
    return x;
}

// The items of a list value: separated by ',' or ';', blanks around each
// and empty items passed over.
std::vector<std::string_view> ListItems(std::string_view v)
{
    // The items are views into `v`, so they are valid only while the caller's text is.
    std::vector<std::string_view> items;
    // For "Th=15,Salinity_wt%=2" the first pass finds the comma at 5 and goes on at 6; the second
    // finds none, ends at the size, 20, and moves `at` to 21, which stops the loop. The <= lets a
    // text that ends in a separator make one last pass with an empty item, which is passed over.
    for (std::size_t at = 0; at <= v.size();) {
        std::size_t end = v.find_first_of(",;", at);
        if (end == std::string_view::npos)
            end = v.size();
        const std::string_view item = TrimBlanks(v.substr(at, end - at));
        if (!item.empty())
            items.push_back(item);
        at = end + 1;
    }
    return items;
}

// These words are the "kind" values of the schema, so changing one changes what its readers see.
// The switch has no default, which lets a compiler warn when a new OptionKind has no name here.
const char* KindName(OptionKind kind)
{
    switch (kind) {
    case K::kFlag: return "flag";
    case K::kColumn: return "column";
    case K::kText: return "text";
    case K::kChoice: return "choice";
    case K::kNumber: return "number";
    case K::kWhole: return "whole";
    case K::kList: return "list";
    }
    return "";
}

}  // namespace

// Appends the text as a quoted JSON string. Quotes, backslashes and control characters are
// escaped; other bytes are copied unchanged, so UTF-8 text stays as it is and the input has to be
// valid UTF-8 for the result to be valid JSON.
void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC2 would be negative and pass the < 0x20
        // test below; the unsigned copy keeps it out of the control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

const std::vector<OptionDescriptor>& TableOptionDescriptors()
{
    return kDescriptors;
}

// Finds the row by position, not by searching: a row added or moved in kDescriptors without the
// same change in OptionId would give every later option its neighbour's name, kind and help.
const OptionDescriptor& DescriptorOf(OptionId id)
{
    return kDescriptors[static_cast<std::size_t>(id)];
}

// The name is given without its leading dashes and must match in full, case included. The pointer
// is into the static table, so it stays valid; nullptr means there is no such option.
const OptionDescriptor* FindTableOption(std::string_view name)
{
    for (const OptionDescriptor& d : kDescriptors)
        if (name == d.name)
            return &d;
    return nullptr;
}

const OptionDescriptor* FindTableOption(char shortName)
{
    // Options with only a long name hold 0 as their short one. Without the first test, a search
    // for the null character would find the first of them.
    for (const OptionDescriptor& d : kDescriptors)
        if (d.shortName != 0 && d.shortName == shortName)
            return &d;
    return nullptr;
}

// An explicit choice wins in either direction; only when neither decimal flag was set does the
// delimiter decide. A semicolon table with --no-decimal-comma is therefore read with a decimal
// point.
bool TableOptions::DecimalCommaWith(char tableDelimiter) const
{
    return decimalComma.value_or(DecimalCommaByDefault(tableDelimiter));
}

// Each value is read completely before anything is stored, so an error leaves `o` as it was.
// Setting an option again replaces its value, except for --stat and --consistency, which add to
// their lists, and the two decimal flags, where a false value changes nothing.
std::optional<OptionError> SetTableOption(TableOptions& o, OptionId id, std::string_view v)
{
    const OptionDescriptor& d = DescriptorOf(id);
    // Copies the value into the error, because `v` is only a view and the error may outlive the
    // text behind it.
    const auto invalid = [&] {
        return OptionError{id, OptionError::Fault::kInvalid, std::string(v)};
    };
    // Comes before the reading, so that a missing value is reported as "needs a column name"
    // instead of as a bad value. Options without a `needs` text pass an empty value on to their
    // own case.
    if (d.needs != nullptr && v.empty())
        return OptionError{id, OptionError::Fault::kNeedsValue, std::string(v)};
    std::optional<bool> flag;
    // Flags are read once, up front. The cases below that use *flag depend on it: their
    // descriptors must keep the kind kFlag, or the optional would be empty there.
    if (d.kind == OptionKind::kFlag) {
        flag = ReadFlag(v);
        if (!flag)
            return invalid();
    }
    switch (id) {
    case Id::kDelimiter: {
        const std::optional<char> c = ReadDelimiter(v);
        if (!c)
            return invalid();
        o.delimiter = *c;
        break;
    }
    // This flag and the next share one optional field. A false value leaves the field alone
    // instead of choosing the opposite, and when both are given as true the later one wins.
    case Id::kDecimalComma:
        if (*flag)
            o.decimalComma = true;
        break;
    case Id::kNoDecimalComma:
        if (*flag)
            o.decimalComma = false;
        break;
    case Id::kSheet: o.worksheet = std::string(v); break;
    case Id::kHH: o.hhColumn = std::string(v); break;
    case Id::kIce: o.iceColumn = std::string(v); break;
    case Id::kDigits: {
        const std::optional<int> n = ReadDigits(v);
        if (!n)
            return invalid();
        o.digits = *n;
        break;
    }
    case Id::kTmHHUnobserved:
        if (v != "maximum")
            return invalid();
        o.unobservedHH = UnobservedHH::kMaximum;
        break;
    case Id::kSigma: {
        const std::optional<double> s = ParseNumber(v);
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // along with values outside 0 to kMaxSigma.
        if (!s || !(*s >= 0 && *s <= kMaxSigma))
            return invalid();
        o.sigma = *s;
        break;
    }
    case Id::kPlotType: {
        const std::optional<diagram::PlotType> type = diagram::ParsePlotType(v);
        if (!type)
            return invalid();
        o.plotType = *type;
        break;
    }
    case Id::kPlotSize: {
        const std::optional<diagram::PlotSize> size = diagram::ParsePlotSize(v);
        if (!size)
            return invalid();
        o.plotSize = *size;
        break;
    }
    // An empty title is a valid value, the way to ask for no title line, so its descriptor has no
    // `needs` text.
    case Id::kPlotTitle: o.plotTitle = std::string(v); break;
    // Only the form MIN:MAX is read here. Whether the range suits the diagram depends on the plot
    // type, system and model, which may be set after this option, so CheckTableOptions tests that.
    case Id::kPlotX:
    case Id::kPlotY: {
        const std::optional<diagram::AxisRange> range = diagram::ParseAxisRange(v, nullptr);
        if (!range)
            return invalid();
        (id == Id::kPlotX ? o.plotX : o.plotY) = *range;
        break;
    }
    case Id::kGroup: o.group = std::string(v); break;
    case Id::kSummaryStyle: {
        const std::optional<SummaryStyle> style = ParseSummaryStyle(v);
        if (!style)
            return invalid();
        o.summaryStyle = *style;
        // Marks the style as asked for, which the value itself cannot show when the user names the
        // default one.
        o.summaryStyleGiven = true;
        break;
    }
    case Id::kStat: o.stats.emplace_back(v); break;
    case Id::kConsistency: {
        const std::vector<std::string_view> items = ListItems(v);
        std::vector<ConsistencyWidth> widths;
        // All the items are read before any is stored, so "Th=15,bad" adds nothing, not even the
        // good width. The error quotes only the item at fault, "bad", instead of the whole list.
        for (const std::string_view item : items) {
            std::optional<ConsistencyWidth> width = ParseConsistencyWidth(item);
            if (!width)
                return OptionError{id, OptionError::Fault::kInvalid, std::string(item)};
            widths.push_back(std::move(*width));
        }
        // A value of separators and blanks alone, such as ",", has no items and would otherwise be
        // accepted without doing anything.
        if (items.empty())
            return invalid();
        // The widths and their texts grow in step. SetUpJobFigures pairs them by index to name a
        // dropped width as the user wrote it.
        for (std::size_t i = 0; i < items.size(); ++i) {
            o.consistency.push_back(std::move(widths[i]));
            o.consistencyTexts.emplace_back(items[i]);
        }
        break;
    }
    case Id::kSystem: {
        const std::optional<FluidSystem> system = FindSystem(v);
        if (!system)
            return invalid();
        o.system = *system;
        break;
    }
    case Id::kHalite: o.haliteColumn = std::string(v); break;
    case Id::kHeating: o.heating = *flag; break;
    // Stored even when it names the default model, because CheckOptionsApply has to know that
    // --eos was given at all to refuse it without the heating stage.
    case Id::kEos: {
        const std::optional<HeatingModel> model = ParseHeatingModel(v);
        if (!model)
            return invalid();
        o.eos = *model;
        break;
    }
    case Id::kTh: o.thColumn = std::string(v); break;
    case Id::kTrapT: {
        const std::optional<double> t = ReadTrap(v);
        if (!t)
            return invalid();
        o.trapT = *t;
        // Keeps the user's own spelling for the message of CheckTableOptions, which runs after `v`
        // may be gone.
        o.trapTText = std::string(v);
        break;
    }
    case Id::kTrapP: {
        const std::optional<double> p = ReadTrap(v);
        if (!p)
            return invalid();
        o.trapP = *p;
        break;
    }
    case Id::kReverse: o.reverse = *flag; break;
    }
    return std::nullopt;
}

// For an unknown name the error's option is only a placeholder, and the name itself travels in
// `value`. The placeholder must still be a real id, because Describe looks up its descriptor
// before it looks at the fault.
std::optional<OptionError> SetTableOption(TableOptions& options, std::string_view name,
                                          std::string_view value)
{
    const OptionDescriptor* d = FindTableOption(name);
    if (d == nullptr)
        return OptionError{OptionId::kDelimiter, OptionError::Fault::kUnknownOption,
                           std::string(name)};
    return SetTableOption(options, d->id, value);
}

// With one salt XNaCl is 1 for every row, so a diagram against it would show nothing; such a
// system starts with salinity against Th.
diagram::PlotType DefaultPlotType(FluidSystem system)
{
    return TableSystemOf(system).twoSalts ? diagram::PlotType::SalinityXNaCl
                                          : diagram::PlotType::ThSalinity;
}

// Tests values whose limits depend on other options, so it belongs after the last SetTableOption:
// --trap-t 800 passes with the Driesner model but not with --eos bodnar, whose top is 700. It
// returns the first problem found, the trapping temperature before the axes.
std::optional<OptionError> CheckTableOptions(const TableOptions& options)
{
    // The top of the trapping temperatures is the model's.
    if (options.trapT && !(*options.trapT <= HighestTrapTemperature(options.model())))
        return OptionError{OptionId::kTrapT, OptionError::Fault::kAboveModelTop,
                           options.trapTText, options.model()};
    // Each axis's range within what its diagram shows, on the run's model.
    const diagram::PlotType type = options.plotType.value_or(DefaultPlotType(options.system));
    // Both axes go through one loop, each with its own option id, range and limits; an axis
    // without a range is left out. AxisRangeProblem answers with an empty text when the range
    // fits, and any other text goes into the error for Describe to return word for word.
    for (const auto& [id, range, limits] :
         {std::tuple{OptionId::kPlotX, options.plotX, diagram::XAxisLimits(type, options.model())},
          std::tuple{OptionId::kPlotY, options.plotY, diagram::YAxisLimits(type, options.model())}})
        if (range)
            if (std::string problem = diagram::AxisRangeProblem(*range, limits, type);
                !problem.empty())
                return OptionError{id, OptionError::Fault::kBeyondDiagram, std::move(problem),
                                   options.model()};
    return std::nullopt;
}

// Refuses options that would have no effect or contradict another one, instead of ignoring them.
// Only the first clash is returned, so the order of the rules and of the options within each
// decides what the user hears about.
std::optional<OptionError> CheckOptionsApply(const TableOptions& options)
{
    const TableSystem& system = TableSystemOf(options.system);
    const std::string systemName = InfoOf(options.system).name;
    // Each rule: whether it holds, what it excludes, and the options it
    // excludes in order, each with whether it was given.
    struct Given {
        // One option a rule excludes. `given` usually means the optional has a value; the system
        // always has one, so for it the reverse rule tests whether the chosen system can be
        // reversed.
        OptionId option;
        bool given;
    };
    // `because` names the option that causes the exclusion, which Describe uses to choose its
    // sentence. A rule may hold because something is absent, as with the heating options when the
    // stage is off. With --reverse, --system h2o-nacl and --hh together, the first rule answers,
    // so --hh is blamed on the reverse table and not on the system.
    const struct {
        bool holds;
        OptionId because;
        std::vector<Given> excluded;
    } rules[] = {
        {options.reverse,
         OptionId::kReverse,
         {{OptionId::kHH, options.hhColumn.has_value()},
          {OptionId::kIce, options.iceColumn.has_value()},
          {OptionId::kSigma, options.sigma.has_value()},
          {OptionId::kHeating, options.heating},
          {OptionId::kSystem, !system.reversible},
          {OptionId::kHalite, options.haliteColumn.has_value()},
          {OptionId::kTmHHUnobserved, options.unobservedHH.has_value()}}},
        {!options.heating,
         OptionId::kHeating,
         {{OptionId::kTh, options.thColumn.has_value()},
          {OptionId::kTrapT, options.trapT.has_value()},
          {OptionId::kTrapP, options.trapP.has_value()},
          {OptionId::kEos, options.eos.has_value()}}},
        {!system.readsHH,
         OptionId::kSystem,
         {{OptionId::kHH, options.hhColumn.has_value()},
          {OptionId::kTmHHUnobserved, options.unobservedHH.has_value()}}},
        {!system.readsHalite, OptionId::kSystem, {{OptionId::kHalite, options.haliteColumn.has_value()}}},
    };
    for (const auto& rule : rules) {
        if (!rule.holds)
            continue;
        for (const Given& g : rule.excluded)
            if (g.given) {
                OptionError e{g.option, OptionError::Fault::kDoesNotApply, {}};
                e.because = rule.because;
                // Describe ends its sentence with this name when the system is the cause, so
                // leaving it out would give "does not apply to the system" and nothing after it.
                if (g.option == OptionId::kSystem || rule.because == OptionId::kSystem)
                    e.value = systemName;
                return e;
            }
    }
    return std::nullopt;
}

// Starts from default options and copies only the delimiter, the decimal mark and the digits, so
// settings such as the heating stage or sigma cannot carry over and clash with the reverse table.
// A new option is left behind too unless it is copied here.
TableOptions ForReverseTable(const TableOptions& options)
{
    TableOptions reverse;
    reverse.reverse = true;
    reverse.delimiter = options.delimiter;
    reverse.decimalComma = options.decimalComma;
    reverse.digits = options.digits;
    return reverse;
}

// Apart from an unknown option, and a range problem that is passed on as it stands, the texts are
// written to follow the option's name, as in "--digits must be ...". The caller puts the name in
// front, since it may spell options its own way.
std::string Describe(const OptionError& error)
{
    const OptionDescriptor& d = DescriptorOf(error.option);
    switch (error.fault) {
    case OptionError::Fault::kUnknownOption:
        return "'" + error.value + "' is no table option";
    case OptionError::Fault::kNeedsValue:
        return std::string("needs ") + (d.needs != nullptr ? d.needs : "a value");
    // Leaves the switch for the shared last line, which quotes the value next to what would have
    // been valid.
    case OptionError::Fault::kInvalid:
        break;
    // For 800 with the bodnar model this reads: must be at most 700 degrees C, the top of the
    // isochores' range, not '800'.
    case OptionError::Fault::kAboveModelTop:
        return "must be at most " + FormatFixed(HighestTrapTemperature(error.model), 0) +
               " degrees C, " + HighestTrapTemperatureWhy(error.model) + ", not '" + error.value +
               "'";
    case OptionError::Fault::kBeyondDiagram:
        return error.value;
    case OptionError::Fault::kDoesNotApply:
        switch (error.because) {
        case OptionId::kHeating:
            return "only applies to the heating stage";
        case OptionId::kSystem:
            return "does not apply to the system " + error.value;
        // The reverse table is the one other cause CheckOptionsApply sets. A rule with a new cause
        // needs its own case, or it would be explained with this text.
        default:
            return "does not apply to a reverse table, which reads compositions and writes "
                   "temperatures";
        }
    }
    return "must be " + Expected(d) + ", not '" + error.value + "'";
}

std::string CommandLineName(OptionId id)
{
    return std::string("--") + DescriptorOf(id).name;
}

// Lays out one help entry, with the usage at the left and the help text from column 24 on.
std::string HelpBlock(std::string_view usage, std::string_view help)
{
    constexpr std::size_t kColumn = 24;
    std::string text(usage);
    // Usage of up to 22 characters is padded to the column: "  -d, --delimiter D" has 19 and gets
    // 5 blanks. At 23 or 24, as with "      --plot-title TEXT", two blanks follow and the first
    // help line starts slightly to the right. Anything longer, such as --tm-hh-unobserved maximum
    // with its 32, has the line to itself.
    if (text.size() + 2 <= kColumn)
        text.append(kColumn - text.size(), ' ');
    else if (text.size() <= kColumn)
        text += "  ";
    else
        text += '\n' + std::string(kColumn, ' ');
    // The first help line continues the usage line, so only the later ones are indented. A help
    // text should not end in a line break, as that would add a line of blanks.
    for (std::size_t at = 0; at <= help.size();) {
        std::size_t end = help.find('\n', at);
        if (end == std::string_view::npos)
            end = help.size();
        if (at > 0)
            text.append(kColumn, ' ');
        text.append(help.substr(at, end - at)) += '\n';
        at = end + 1;
    }
    return text;
}

std::string HelpBlock(const OptionDescriptor& d)
{
    // Both forms are eight characters long, so the long names line up whether or not there is a
    // short one.
    std::string usage = d.shortName != 0 ? std::string("  -") + d.shortName + ", --" : "      --";
    usage += d.name;
    // Flags have an empty argument, and skipping it avoids a trailing blank that would count
    // towards the width.
    if (*d.argument != '\0')
        usage.append(" ").append(d.argument);
    return HelpBlock(usage, d.help);
}

// Writes the descriptors as a JSON array, one object per option in table order, so that a front
// end can build its form or signature from the same table the parser uses.
std::string TableOptionsSchemaJson()
{
    std::string out = "[";
    for (const OptionDescriptor& d : kDescriptors) {
        // Longer than the opening bracket means an object is already there, so a comma is due.
        if (out.size() > 1)
            out += ',';
        out += "{\"name\":";
        AppendJsonString(out, d.name);
        out += ",\"kind\":";
        AppendJsonString(out, KindName(d.kind));
        out += ",\"argument\":";
        AppendJsonString(out, d.argument);
        out += ",\"choices\":";
        // null says the option has no fixed choices, so a reader need not take an empty list to
        // mean that nothing is allowed.
        if (d.choices == nullptr) {
            out += "null";
        } else {
            out += '[';
            const std::vector<std::string> choices = d.choices();
            for (std::size_t i = 0; i < choices.size(); ++i) {
                if (i > 0)
                    out += ',';
                AppendJsonString(out, choices[i]);
            }
            out += ']';
        }
        out += ",\"repeatable\":";
        out += d.repeatable ? "true" : "false";
        out += ",\"default\":";
        AppendJsonString(out, d.defaultText);
        out += ",\"help\":";
        std::string help = d.help;
        // The line breaks only fit the narrow column of HelpBlock; with blanks in their place, the
        // reader of the schema can wrap the text to its own width.
        std::replace(help.begin(), help.end(), '\n', ' ');
        AppendJsonString(out, help);
        out += '}';
    }
    return out + "]";
}

}  // namespace quenwell::table
