/*
 * Matches header cells to the columns a table needs and words the errors when they do not fit. The
 * searches scan the header with Matching, either through FindColumn for a name or with a predicate
 * for the usual spellings, and their callers turn Found, Missing or Several into an index or a
 * HeaderError. FindOne does this for one temperature column, and the table searches combine its
 * results. Errors stay plain data, with columns counted from 0 and the header's line, until
 * Describe builds the text.
 */
#include "table/columns.h"

#include <vector>

#include "table/summary.h"

namespace quenwell::table {

namespace {

// A temperature unit: C, after a degree sign (U+00B0), a masculine ordinal
// (U+00BA, typed for it), "o", "deg" or "deg ", in any letter case.
bool IsTemperatureUnit(std::string_view unit)
{
    // The last letter is tested and cut off first, so the loop compares only what stands before
    // it: "deg C" leaves "deg ", whose blank lies inside the trimmed text and so needs its own
    // entry.
    unit = TrimBlanks(unit);
    if (unit.empty() || (unit.back() != 'C' && unit.back() != 'c'))
        return false;
    unit.remove_suffix(1);
    for (std::string_view degree : {"", "\xC2\xB0", "\xC2\xBA", "o", "deg", "deg "})
        if (EqualNoCase(unit, degree))
            return true;
    return false;
}

// "Tm" + separator + word, where the separator is one of "-", "", "_", " "
// or the word stands in parentheses; a temperature unit may follow.
bool IsSpelling(std::string_view cell, std::string_view word)
{
    // The unit goes first so that "Tm(ice) (°C)" becomes "Tm(ice)"; the parentheses left then
    // belong to the spelling, since "ice" is no unit.
    cell = WithoutTemperatureUnit(cell);
    if (cell.size() < 2 || !EqualNoCase(cell.substr(0, 2), "tm"))
        return false;
    std::string_view rest = cell.substr(2);
    // Exact lengths allow one form at a time: for "hh" the rest is "(HH)" with 4 characters, "-HH"
    // with 3 or "HH" with 2, so "Tm-(HH)" is refused.
    if (rest.size() == word.size() + 2 && rest.front() == '(' && rest.back() == ')')
        return EqualNoCase(rest.substr(1, word.size()), word);
    if (rest.size() == word.size() + 1 && (rest[0] == '-' || rest[0] == '_' || rest[0] == ' '))
        rest.remove_prefix(1);
    return EqualNoCase(rest, word);
}

// The first two header cells that `match` accepts.
template <typename Match>
ColumnMatch Matching(const Record& header, Match match)
{
    ColumnMatch m;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (!match(header[i]))
            continue;
        // A second match ends the scan; index keeps the first one, and further matches go
        // unreported.
        if (m.outcome == ColumnMatch::Found) {
            m.outcome = ColumnMatch::Several;
            m.other = i;
            return m;
        }
        m.outcome = ColumnMatch::Found;
        m.index = i;
    }
    return m;
}

HeaderError Error(HeaderError::Kind kind, Choice choice, const Record& header)
{
    HeaderError e;
    e.kind = kind;
    e.choice = choice;
    e.line = header.line();
    return e;
}

HeaderError Several(const ColumnMatch& m, Choice choice, const Record& header)
{
    HeaderError e = Error(HeaderError::Kind::kSeveralColumns, choice, header);
    e.column = m.index;
    e.other = m.other;
    return e;
}

// Finds one temperature column, by its given name or by its usual names;
// stores its index or returns the error.
std::optional<HeaderError> FindOne(const Record& header, const std::optional<std::string>& given,
                                   bool (*isUsualName)(std::string_view), Choice choice,
                                   std::size_t& index)
{
    // A given name replaces the usual spellings altogether: if it is missing, a column with a
    // usual name is not taken in its stead.
    const ColumnMatch m = given ? FindColumn(header, *given) : Matching(header, isUsualName);
    switch (m.outcome) {
    case ColumnMatch::Found:
        index = m.index;
        return std::nullopt;
    case ColumnMatch::Several: {
        HeaderError e = Several(m, choice, header);
        if (given)
            e.name = *given;
        return e;
    }
    case ColumnMatch::Missing:
        break;
    }
    // Only Missing gets here. The two kinds differ because a given name can be quoted in the
    // message, while without one Describe lists the spellings looked for.
    if (!given)
        return Error(HeaderError::Kind::kNoUsualColumn, choice, header);
    HeaderError e = Error(HeaderError::Kind::kNoSuchColumn, choice, header);
    e.name = *given;
    return e;
}

// What a temperature column found by its usual names holds, and the
// names, as a message lists them; empty for the other choices.
struct UsualNames {
    const char* what;
    const char* spellings;
};

UsualNames UsualNamesOf(Choice choice)
{
    switch (choice) {
    case Choice::kHH:
        return {"Tm-HH", "Tm-HH, TmHH, Tm_HH, Tm(HH), Tm HH"};
    case Choice::kIce:
        return {"Tm-ice", "Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice"};
    case Choice::kHalite:
        return {"Tm-halite", "Tm-halite, Tm(halite), Tm_halite, Tmhalite, Tm halite"};
    case Choice::kTh:
        return {"Th", "Th, Th(LV), Th_tot, Th tot, Thtot, Th-tot"};
    default:
        return {"", ""};
    }
}

}  // namespace

std::string_view WithoutTemperatureUnit(std::string_view cell)
{
    cell = TrimBlanks(cell);
    if (cell.empty())
        return cell;
    std::size_t open = std::string_view::npos;
    std::string_view unit;
    if (cell.back() == ')' || cell.back() == ']') {
        // Searching from the end picks the last opening mark of the matching kind, so parentheses
        // within the name survive: in "Th(LV) (C)" the unit is "C" and the name "Th(LV)".
        open = cell.rfind(cell.back() == ')' ? '(' : '[');
        if (open != std::string_view::npos)
            unit = cell.substr(open + 1, cell.size() - open - 2);
    } else {
        open = cell.rfind('/');
        if (open != std::string_view::npos)
            unit = cell.substr(open + 1);
    }
    // A cell that starts with the mark, such as "(C)", has no name before it and is returned
    // whole, as is one whose bracketed text is not a unit, such as "Th(LV)".
    if (open == std::string_view::npos || open == 0 || !IsTemperatureUnit(unit))
        return cell;
    return TrimBlanks(cell.substr(0, open));
}

ColumnMatch FindColumn(const Record& header, std::string_view name)
{
    name = TrimBlanks(name);
    // Up to three passes over the header, from strict to loose; the first with a match decides,
    // even when that is Several. With cells "Th", "TH" and "Th (C)", the name "Th" finds the first
    // in this pass, while "th" matches two in the next and is ambiguous.
    const ColumnMatch exact =
        Matching(header, [&](std::string_view cell) { return TrimBlanks(cell) == name; });
    if (exact.outcome != ColumnMatch::Missing)
        return exact;
    const ColumnMatch anyCase =
        Matching(header, [&](std::string_view cell) { return EqualNoCase(TrimBlanks(cell), name); });
    if (anyCase.outcome != ColumnMatch::Missing)
        return anyCase;
    // Only the cell loses its unit here, not the name: "Th" finds "Th (C)", but "Th [C]" does not.
    return Matching(header, [&](std::string_view cell) {
        return EqualNoCase(WithoutTemperatureUnit(cell), name);
    });
}

std::string QuotedName(std::string_view name)
{
    std::string q = "'";
    // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed,
    // compare below 0x20 and turn into '?'.
    for (char c : name)
        q += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return q + "'";
}

bool IsTmHHName(std::string_view cell) { return IsSpelling(cell, "hh"); }

bool IsTmIceName(std::string_view cell) { return IsSpelling(cell, "ice"); }

HeaderError NoHeaderLine()
{
    HeaderError e;
    e.kind = HeaderError::Kind::kNoHeaderLine;
    e.line = 1;
    return e;
}

std::string Describe(const HeaderError& e)
{
    using Kind = HeaderError::Kind;
    // Stored columns count from 0 and messages from 1, so column 1 and other 2 read "columns 2 and
    // 3".
    const std::string columns =
        "columns " + std::to_string(e.column + 1) + " and " + std::to_string(e.other + 1);
    const UsualNames usual = UsualNamesOf(e.choice);
    const bool temperature = *usual.what != '\0';
    switch (e.kind) {
    case Kind::kNoHeaderLine:
        return "the input is empty: no header line";
    case Kind::kNoSuchColumn:
        if (temperature)
            return "no column named " + QuotedName(e.name) + " in the header";
        return "the header has no such column";
    case Kind::kNoUsualColumn:
        return std::string("no ") + usual.what + " column in the header (looked for " +
               usual.spellings + ")";
    case Kind::kSeveralColumns:
        if (temperature)
            return columns + " could both be " + usual.what;
        if (e.choice == Choice::kNone)
            return columns + " are both named " + QuotedName(e.name);
        return columns + " both have that name";
    case Kind::kSameColumn:
        return "Tm-HH and Tm-ice cannot be the same column (" + std::to_string(e.column + 1) + ")";
    case Kind::kNoComposition:
        return std::string("no ") + kXNaClColumn + " and " + kSalinityColumn +
               " columns in the header, nor " + kNaClColumn + " and " + kCaCl2Column;
    case Kind::kColumnTwice:
        return "column " + std::to_string(e.column + 1) + " is named twice";
    case Kind::kQuantityTaken:
        return (e.choice == Choice::kNone ? "homogenization temperature " + QuotedName(e.name) + ": "
                                          : std::string()) +
               "the summary already has a quantity named " + QuotedName(e.quantity) +
               "; its columns would be ambiguous";
    case Kind::kHeatingQuantityTaken:
        return "the summary already has a quantity named " + QuotedName(e.quantity) +
               ", which the heating stage adds";
    case Kind::kNoSuchQuantity: {
        std::string text = "the summary has no such quantity (it has ";
        for (std::size_t i = 0; i < e.quantities.size(); ++i)
            text += (i ? ", " : "") + e.quantities[i];
        return text + ")";
    }
    }
    return {};
}

ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName)
{
    ColumnSearch r;
    TemperatureColumns c;
    r.error = FindOne(header, hhName, IsTmHHName, Choice::kHH, c.hh);
    if (!r.error)
        r.error = FindOne(header, iceName, IsTmIceName, Choice::kIce, c.ice);
    // No cell fits both sets of usual names, so this takes at least one given name, for example
    // hhName "Tm-ice" with iceName left out.
    if (!r.error && c.hh == c.ice) {
        r.error = Error(HeaderError::Kind::kSameColumn, Choice::kNone, header);
        r.error->column = c.hh;
    }
    if (!r.error)
        r.columns = c;
    return r;
}

ColumnSearch FindNaClColumns(const Record& header, const std::optional<std::string>& iceName)
{
    ColumnSearch r;
    TemperatureColumns c;
    r.error = FindOne(header, iceName, IsTmIceName, Choice::kIce, c.ice);
    // Both indexes name the one column, so code that reads hh still gets a valid index; the
    // same-column check of FindTemperatureColumns is not applied here.
    c.hh = c.ice;
    if (!r.error)
        r.columns = c;
    return r;
}

CompositionSearch FindCompositionColumns(const Record& header)
{
    constexpr const char* kPairs[2][2] = {{kXNaClColumn, kSalinityColumn},
                                          {kNaClColumn, kCaCl2Column}};
    CompositionSearch r;
    for (int pair = 0; pair < 2; ++pair) {
        const ColumnMatch a = FindColumn(header, kPairs[pair][0]);
        const ColumnMatch b = FindColumn(header, kPairs[pair][1]);
        // A pair counts only when both names are present, so a duplicate of one name is no error
        // if its partner is missing; the search moves on to the next pair.
        if (a.outcome == ColumnMatch::Missing || b.outcome == ColumnMatch::Missing)
            continue;
        for (const ColumnMatch* m : {&a, &b}) {
            if (m->outcome == ColumnMatch::Several) {
                r.error = Several(*m, Choice::kNone, header);
                r.error->name = kPairs[pair][m == &a ? 0 : 1];
                return r;
            }
        }
        r.columns = CompositionColumns{pair == 1, a.index, b.index};
        return r;
    }
    r.error = Error(HeaderError::Kind::kNoComposition, Choice::kNone, header);
    return r;
}

GroupSearch FindGroupColumn(const Record& header, std::string_view name)
{
    GroupSearch r;
    const ColumnMatch m = FindColumn(header, name);
    if (m.outcome == ColumnMatch::Found)
        r.column = m.index;
    else
        r.error = m.outcome == ColumnMatch::Several
                      ? Several(m, Choice::kGroup, header)
                      : Error(HeaderError::Kind::kNoSuchColumn, Choice::kGroup, header);
    // Both failures carry the name, since Describe's text for a group column leaves it out and the
    // front end adds it.
    if (r.error)
        r.error->name = name;
    return r;
}

bool IsTmHaliteName(std::string_view cell) { return IsSpelling(cell, "halite"); }

ThSearch FindThColumn(const Record& header, const std::optional<std::string>& given)
{
    ThSearch r;
    std::size_t index = 0;
    r.error = FindOne(header, given, IsThName, Choice::kTh, index);
    if (!r.error)
        r.column = index;
    return r;
}

HaliteSearch FindHaliteColumn(const Record& header, const std::optional<std::string>& given)
{
    HaliteSearch r;
    // Only a complete lack of usual names is accepted, with column and error both left empty, so
    // callers must allow for neither being set. Two such columns still go on to FindOne and come
    // back as an error.
    if (!given && Matching(header, IsTmHaliteName).outcome == ColumnMatch::Missing)
        return r;  // no halite column: every salinity from Tm-ice
    std::size_t index = 0;
    r.error = FindOne(header, given, IsTmHaliteName, Choice::kHalite, index);
    if (!r.error)
        r.column = index;
    return r;
}

}  // namespace quenwell::table
