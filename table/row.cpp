/*
 * Turns the text cells of one table row into a RowResult: numbers where they can be read,
 * otherwise a status and a reason in words. The entry at the end checks the row's width and picks
 * the path, either composition to temperatures or the fluid system's own evaluation followed by
 * the optional heating stage. The paths share ReadCell, which adds to one reason string, so a
 * single message can name several bad cells. Status moves from Unreadable (no number) through
 * Rejected (numbers that the model's rules refuse) to Computed. Heating must run last, because it
 * reads the salinity found before it and may replace it.
 */
#include "table/row.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/systems/h2o_nacl/heating.h"
#include "core/text/number_text.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"
#include "table/systems.h"

namespace quenwell::table {
namespace {

// A cell as it may be quoted in a message: short, one line, cut before a
// character rather than inside one (UTF-8 continuation bytes are 10xxxxxx).
std::string Shown(std::string_view cell)
{
    constexpr std::size_t kMax = 24;
    // A cell of up to 24 bytes is kept whole. In a longer one the cut moves left while the byte it
    // falls on continues a character: if a two-byte character fills bytes 23 and 24, the cut goes
    // from 24 to 23 and that character is dropped entirely.
    std::size_t cut = std::min(cell.size(), kMax);
    while (cut > 0 && cut < cell.size() && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80)
        --cut;
    std::string s = "'";
    for (std::size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(cell[i]);
        // Control bytes become '?', so a line break inside a quoted cell cannot split the message.
        // Bytes from 0x80 up pass unchanged and keep UTF-8 text readable.
        s += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (cell.size() > kMax)
        s += "...";
    return s + "'";
}

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";  // U+2212
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";      // U+00A0

bool HasNonAscii(std::string_view cell)
{
    for (char c : cell)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

}  // namespace

// Replaces the Unicode minus and the no-break space with their ASCII forms and copies other bytes
// as they are. A caller that still finds non-ASCII bytes in the result therefore knows the cell
// holds something that cannot belong to a number.
std::string WithAsciiSigns(std::string_view cell)
{
    std::string text;
    text.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size();) {
        if (cell.compare(i, kUnicodeMinus.size(), kUnicodeMinus) == 0) {
            text += '-';
            i += kUnicodeMinus.size();
        } else if (cell.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
            text += ' ';
            i += kNoBreakSpace.size();
        } else {
            text += cell[i++];
        }
    }
    return text;
}

namespace {

// The first character outside ASCII that is not read as a sign or a blank,
// named for a message: "'°' (U+00B0)", or the byte when it is not UTF-8.
std::string FirstForeignCharacter(std::string_view cell)
{
    for (std::size_t i = 0; i < cell.size();) {
        const auto c = static_cast<unsigned char>(cell[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (cell.compare(i, kUnicodeMinus.size(), kUnicodeMinus) == 0) {
            i += kUnicodeMinus.size();
            continue;
        }
        if (cell.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
            i += kNoBreakSpace.size();
            continue;
        }
        // The lead byte gives the length of the sequence: 110xxxxx is 2 bytes, 1110xxxx is 3,
        // 11110xxx is 4. Anything else, such as a stray continuation byte, gives 0 and is reported
        // as a bare byte.
        const std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked against the end of the cell before the loop below reads further,
        // so a sequence cut short at the end is invalid rather than read past.
        bool valid = n > 0 && i + n <= cell.size();
        unsigned long code = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto d = static_cast<unsigned char>(cell[i + k]);
            valid = (d & 0xC0) == 0x80;
            // Each continuation byte adds six bits. For the degree sign, C2 B0, the code starts as
            // 0x02 and becomes (0x02 << 6) | 0x30 = 0xB0, shown as U+00B0.
            code = (code << 6) | (d & 0x3F);
        }
        char hex[16];
        if (!valid) {
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            return std::string("the byte ") + hex + ", which is not UTF-8 text";
        }
        std::snprintf(hex, sizeof hex, "U+%04lX", code);
        return "the character '" + std::string(cell.substr(i, n)) + "' (" + hex + ")";
    }
    return {};
}

// An empty cell counts as blank too. Only ASCII blanks are known here, so callers pass non-ASCII
// cells through WithAsciiSigns first.
bool IsBlankOnly(std::string_view cell)
{
    for (char c : cell)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// ReadTemperature into `value` (a double in a register all the way, where
// an optional would go through memory at each step).
bool ReadTemperature(std::string_view cell, bool decimalComma, double& value)
{
    // With decimal commas this shortcut is skipped: a cell with a point would be accepted here,
    // while the full reading refuses it.
    if (!decimalComma && ParseNumber(cell, value))
        return true;  // most cells: a number as it stands, in ASCII
    // The qualifier is needed: inside the unnamed namespace the plain name finds the
    // three-argument overload and hides the public one.
    const std::optional<double> v = table::ReadTemperature(cell, decimalComma);
    if (v)
        value = *v;
    return v.has_value();
}

// Reads one cell into `value`, or says why it cannot be read.
bool ReadCell(std::string_view cell, bool decimalComma, const char* name, std::string& reason,
              double& value)
{
    if (ReadTemperature(cell, decimalComma, value))
        return true;
    // The reason may already hold the complaint about an earlier cell of the row; this one is
    // added after it, as in "Tm-HH is empty; Tm-ice is empty".
    if (!reason.empty())
        reason += "; ";
    reason += name;
    const bool nonAscii = HasNonAscii(cell);
    const std::string foreign = nonAscii ? FirstForeignCharacter(cell) : std::string();
    // A cell of nothing but no-break spaces is reported as empty, not as a bad number.
    if (IsBlankOnly(nonAscii ? WithAsciiSigns(cell) : cell)) {
        reason += " is empty";
    } else {
        // The causes are tried from the most specific: a foreign character first, then the wrong
        // decimal mark, then the plain message. So "21,2°" is explained by its degree sign, not by
        // its comma.
        reason += ' ' + Shown(cell);
        if (!foreign.empty())
            reason += " is not a number: it holds " + foreign;
        else if (decimalComma && cell.find('.') != std::string_view::npos)
            reason += " has a decimal point, but the table is read with decimal commas "
                      "(--no-decimal-comma reads points)";
        else if (!decimalComma && cell.find(',') != std::string_view::npos)
            reason += " is not a number (a decimal comma? see --decimal-comma)";
        else
            reason += " is not a number";
    }
    return false;
}

// ReadCell as an optional, for the rows read less often.
std::optional<double> ReadCell(std::string_view cell, bool decimalComma, const char* name,
                               std::string& reason)
{
    double value = 0.0;
    if (ReadCell(cell, decimalComma, name, reason, value))
        return value;
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadTemperature(std::string_view cell, bool decimalComma)
{
    if (HasNonAscii(cell)) {
        const std::string text = WithAsciiSigns(cell);
        if (HasNonAscii(text))
            return std::nullopt;  // no other character belongs in a number
        // Recurses once at most, since the text is now pure ASCII.
        return ReadTemperature(text, decimalComma);
    }
    if (!decimalComma)
        return ParseNumber(cell);
    // A point is refused under decimal commas, so "1.234,5" is never read with its point taken for
    // a decimal mark.
    if (cell.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string text(cell);
    for (char& c : text)
        if (c == ',')
            c = '.';
    return ParseNumber(text);
}

// Joins the texts of the failed rules in the order they are held; no failed rule gives an empty
// string.
std::string RejectionReason(const FailedRules& failedRules)
{
    std::string reason;
    for (Rule rule : failedRules) {
        if (!reason.empty())
            reason += "; ";
        reason += InfoOf(rule).text;
    }
    return reason;
}

std::string_view MaximumBranchName(Branch branch)
{
    // The function returns a view, so the joined names need storage that outlives the call; being
    // static, they are built once.
    static const std::string names[] = {
        std::string(BranchName(Branch::Ternary)) + kMaximumMark,
        std::string(BranchName(Branch::NaClH2O)) + kMaximumMark,
        std::string(BranchName(Branch::Cotectic)) + kMaximumMark,
    };
    return names[branch == Branch::Ternary ? 0 : branch == Branch::NaClH2O ? 1 : 2];
}

RowResult EvaluateRow(std::string_view hhCell, std::string_view iceCell, bool decimalComma,
                      std::optional<double> sigma, UnobservedHH unobserved)
{
    RowResult r;
    double hh = 0.0, ice = 0.0;
    bool maximum = false;
    bool hhRead = ReadCell(hhCell, decimalComma, "Tm-HH", r.reason, hh);
    const bool hhEmpty = !hhRead && IsBlankOnly(HasNonAscii(hhCell) ? WithAsciiSigns(hhCell)
                                                                    : std::string(hhCell));
    // Read even when Tm-HH has failed, so that the reason names both cells if both are bad.
    const bool iceRead = ReadCell(iceCell, decimalComma, "Tm-ice", r.reason, ice);
    if (hhEmpty && iceRead) {
        // Hydrohalite not seen to melt: the calculator's advice, given or taken.
        if (unobserved == UnobservedHH::kMaximum) {
            // The lower of Tm-ice and the eutectic temperature: an ice reading above the eutectic
            // is capped there, one below it is used as it is.
            hh = ice <= kEutecticTmHH ? ice : kEutecticTmHH;
            hhRead = true;
            maximum = true;
            // Tm-ice was read, so the reason holds only the "is empty" text for Tm-HH, which no
            // longer applies.
            r.reason.clear();
        } else {
            // Replaces the plain "is empty" text. hhRead stays false, so the row still leaves as
            // Unreadable just below.
            r.reason = kUnobservedHHReason;
        }
    }
    if (!hhRead || !iceRead) {
        r.status = RowStatus::Unreadable;
        return r;
    }
    // The calculator's own evaluation: every rule in order, then XNaCl and
    // the salinity on the branch the core picks.
    const Evaluation e = Evaluate(hh, ice);
    // A Tm-HH taken for one not observed is no measurement.
    if (!maximum)
        r[Quantity::kTmHH] = e.tmHH;
    // Stored before the rules are looked at, so a rejected row still carries the temperatures it
    // was judged on.
    r[Quantity::kTmIce] = e.tmIce;
    r.failedRules = e.failedRules;
    if (!e.accepted()) {
        r.status = RowStatus::Rejected;
        r.reason = RejectionReason(r.failedRules);
        return r;
    }
    r.status = RowStatus::Computed;
    r.SetComposition(e.xNaCl, e.salinity);
    r.branch = e.branch;
    r.branchText = maximum ? MaximumBranchName(e.branch) : std::string_view(BranchName(e.branch));
    if (sigma)
        r.sd = Propagate(r.branch, e.tmHH, e.tmIce, e.xNaCl, *sigma);
    return r;
}

RowResult EvaluateNaClRow(std::string_view iceCell, std::optional<std::string_view> haliteCell,
                          bool decimalComma, std::optional<double> sigma)
{
    RowResult r;
    // A Tm-halite cell that is not empty decides, and is read as strictly
    // as a temperature: what it holds is never passed over for Tm-ice.
    std::optional<double> halite;
    if (haliteCell && !IsBlankOnly(HasNonAscii(*haliteCell) ? WithAsciiSigns(*haliteCell)
                                                            : std::string(*haliteCell))) {
        halite = ReadCell(*haliteCell, decimalComma, "Tm-halite", r.reason);
        if (!halite) {
            r.status = RowStatus::Unreadable;
            return r;
        }
    }
    std::optional<double> ice;
    // Once Tm-halite decides, Tm-ice is optional: this overload reports nothing, so an empty or
    // unreadable Tm-ice leaves no complaint in the reason and becomes kNoValue.
    if (halite)
        ice = ReadTemperature(iceCell, decimalComma);
    else
        ice = ReadCell(iceCell, decimalComma, "Tm-ice", r.reason);
    if (!halite && !ice) {
        r.status = RowStatus::Unreadable;
        return r;
    }
    const double tmIce = ice ? *ice : RowResult::kNoValue;
    r[Quantity::kTmIce] = tmIce;
    const NaClSalinity n = EvaluateNaClSalinity(tmIce, halite);
    if (n.failedRule) {
        r.status = RowStatus::Rejected;
        r.reason = InfoOf(*n.failedRule).text;
        return r;
    }
    r.status = RowStatus::Computed;
    r.branch = Branch::NaClH2O;
    r.branchText = n.fromHalite ? std::string_view(kHaliteMethodName)
                                : std::string_view(BranchName(Branch::NaClH2O));
    // The salt is NaCl alone, hence an XNaCl of 1.
    r.SetComposition(1.0, n.salinity);
    if (sigma) {
        Uncertainty u;
        // On the halite path the sd is the size of the slope times sigma: a slope of -0.1 with a
        // sigma of 0.5 gives 0.05. Otherwise the general propagation is used at XNaCl 1, and only
        // its salinity part is kept.
        u.salinity = n.fromHalite ? std::fabs(SalinitySlopeTmHalite(*halite)) * *sigma
                                  : Propagate(Branch::NaClH2O, kEutecticTmHH, tmIce, 1.0,
                                              *sigma).salinity;
        r.sd = u;
    }
    // Kept for the heating stage, which checks for this value and passes it on to the model.
    if (halite)
        r[Quantity::kTmHalite] = *halite;
    return r;
}

// Adds the heating results to a row that is already evaluated. When it cannot, h.unread says why,
// and the row's own status and reason stay as they were.
void EvaluateHeatingStage(std::string_view thCell, const HeatingLayout& heating,
                          bool decimalComma, RowResult& r)
{
    HeatingResult& h = r.heating;
    if (!r.computed()) {
        h.unread = "no salinity (see Warning)";
        return;
    }
    std::optional<double> th = ReadCell(thCell, decimalComma, "Th", h.unread);
    if (!th)
        return;
    if (!std::isfinite(*th)) {
        h.unread = "Th " + Shown(thCell) + " is out of range";
        return;
    }
    HeatingInput in;
    in.salinity = r[Quantity::kSalinity];
    in.th = *th;
    if (r.has(Quantity::kTmHalite))
        in.tmHalite = r[Quantity::kTmHalite];
    // The total salinity of a fluid with CaCl2 stands in for NaCl.
    in.naclEquivalent = r[Quantity::kCaCl2] > 0.0;
    if (in.naclEquivalent)
        in.nacl = r[Quantity::kNaCl];  // halite saturation follows the NaCl alone
    in.trapT = heating.trapT;
    in.trapP = heating.trapP;
    h.values = EvaluateHeating(in, heating.model);
    h.th = in.th;
    if (h.values.salinity) {
        // The bulk salinity of homogenization by halite dissolution replaces
        // the halite-saturation value at Tm-halite it was started from.
        r.SetComposition(r[Quantity::kXNaCl], *h.values.salinity);
        r.branchText = kHaliteDissolutionName;
        // The sd belonged to the salinity just replaced and says nothing about the new one.
        r.sd.reset();
    }
}

// With `salts` the two cells are the NaCl and CaCl2 contents, otherwise XNaCl and the salinity.
// Both are read before either is tested, so the reason can name both.
RowResult EvaluateReverseRow(std::string_view firstCell, std::string_view secondCell, bool salts,
                             bool decimalComma)
{
    RowResult r;
    const std::optional<double> first =
        ReadCell(firstCell, decimalComma, salts ? kNaClColumn : kXNaClColumn, r.reason);
    const std::optional<double> second =
        ReadCell(secondCell, decimalComma, salts ? kCaCl2Column : kSalinityColumn, r.reason);
    if (!first || !second) {
        r.status = RowStatus::Unreadable;
        return r;
    }
    const Reversal found = salts ? ReverseSalts(*first, *second) : Reverse(*first, *second);
    const double salinity = salts ? *first + *second : *second;
    // Salts of 15 and 5 give a salinity of 20 and an XNaCl of 15 / 20 = 0.75; a sum of zero gives
    // 0 instead of dividing by it. Set before the result is tested, so a rejected row keeps its
    // composition.
    r.SetComposition(!salts ? *first : salinity > 0.0 ? *first / salinity : 0.0, salinity);
    if (!found.found()) {
        r.status = RowStatus::Rejected;
        r.reason = ReasonText(found.reason);
        return r;
    }
    r.status = RowStatus::Computed;
    r[Quantity::kTmHH] = found.tmHH;
    r[Quantity::kTmIce] = found.tmIce;
    r.branch = found.branch;
    r.branchText = BranchName(found.branch);
    return r;
}

RowResult EvaluateRow(const Record& row, const TableLayout& layout)
{
    // Must come first: the column indexes used below were found in the header, and a shorter row
    // would be indexed past its end. A longer row is refused as well.
    if (row.size() != layout.width) {
        RowResult r;
        r.status = RowStatus::Unreadable;
        r.reason = "the row has " + std::to_string(row.size()) + " fields, the header has " +
                   std::to_string(layout.width);
        // This return skips EvaluateHeatingStage, so the note it gives a row without results is
        // set here.
        if (layout.heating)
            r.heating.unread = "no salinity (see Warning)";
        return r;
    }
    // A layout with composition columns is a reverse table: it returns here, and neither the fluid
    // system nor the heating stage is consulted.
    if (const std::optional<CompositionColumns>& c = layout.composition)
        return EvaluateReverseRow(row[c->first], row[c->second], c->salts, layout.decimalComma);
    RowResult r = TableSystemOf(layout.system).evaluate(row, layout);
    if (layout.heating)
        EvaluateHeatingStage(row[layout.heating->th], *layout.heating, layout.decimalComma, r);
    return r;
}

}  // namespace quenwell::table
