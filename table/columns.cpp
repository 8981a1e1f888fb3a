#include "table/columns.h"

#include <vector>

#include "table/summary.h"

namespace quenwell::table {

namespace {

// "Tm" + separator + word, where the separator is one of "-", "", "_", " "
// or the word stands in parentheses.
bool IsSpelling(std::string_view cell, std::string_view word)
{
    cell = TrimBlanks(cell);
    if (cell.size() < 2 || !EqualNoCase(cell.substr(0, 2), "tm"))
        return false;
    std::string_view rest = cell.substr(2);
    if (rest.size() == word.size() + 2 && rest.front() == '(' && rest.back() == ')')
        return EqualNoCase(rest.substr(1, word.size()), word);
    if (rest.size() == word.size() + 1 && (rest[0] == '-' || rest[0] == '_' || rest[0] == ' '))
        rest.remove_prefix(1);
    return EqualNoCase(rest, word);
}

// A name as a message quotes it: on one line, with control characters (a
// NUL would cut the message where it is printed) shown as '?'.
std::string Quoted(std::string_view s)
{
    std::string q = "'";
    for (char c : s)
        q += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return q + "'";
}

// The first two header cells that `match` accepts.
template <typename Match>
ColumnMatch Matching(const Record& header, Match match)
{
    ColumnMatch m;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (!match(header[i]))
            continue;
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

std::string SeveralMessage(const ColumnMatch& m, const char* what, const char* option)
{
    return std::string("columns ") + std::to_string(m.index + 1) + " and " +
           std::to_string(m.other + 1) + " could both be " + what +
           (option ? std::string("; choose one with ") + option + " COLUMN" : std::string());
}

// Finds one temperature column, by its given name or by the usual
// spellings; stores its index or returns an error.
std::string FindOne(const Record& header, const std::optional<std::string>& given,
                    bool (*isUsualName)(std::string_view), const char* what,
                    const char* spellings, const char* option, std::size_t& index)
{
    const ColumnMatch m = given ? FindColumn(header, *given) : Matching(header, isUsualName);
    switch (m.outcome) {
    case ColumnMatch::Found:
        index = m.index;
        return "";
    case ColumnMatch::Several:
        return SeveralMessage(m, what, option);
    case ColumnMatch::Missing:
        break;
    }
    if (given)
        return std::string("no column named ") + Quoted(*given) + " in the header" +
               (option ? std::string(" (") + option + ")" : std::string());
    return std::string("no ") + what + " column in the header (looked for " + spellings + ")" +
           (option ? std::string("; name it with ") + option + " COLUMN" : std::string());
}

}  // namespace

ColumnMatch FindColumn(const Record& header, std::string_view name)
{
    name = TrimBlanks(name);
    const ColumnMatch exact =
        Matching(header, [&](std::string_view cell) { return TrimBlanks(cell) == name; });
    if (exact.outcome != ColumnMatch::Missing)
        return exact;
    return Matching(header,
                    [&](std::string_view cell) { return EqualNoCase(TrimBlanks(cell), name); });
}

bool IsTmHHName(std::string_view cell) { return IsSpelling(cell, "hh"); }

bool IsTmIceName(std::string_view cell) { return IsSpelling(cell, "ice"); }

ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName,
                                    const ChoiceNames& names)
{
    ColumnSearch r;
    TemperatureColumns c;
    r.error = FindOne(header, hhName, IsTmHHName, "Tm-HH",
                      "Tm-HH, TmHH, Tm_HH, Tm(HH), Tm HH", names.hh, c.hh);
    if (r.error.empty())
        r.error = FindOne(header, iceName, IsTmIceName, "Tm-ice",
                          "Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice", names.ice, c.ice);
    if (r.error.empty() && c.hh == c.ice)
        r.error = "Tm-HH and Tm-ice cannot be the same column (" + std::to_string(c.hh + 1) + ")";
    if (r.error.empty())
        r.columns = c;
    return r;
}

ColumnSearch FindNaClColumns(const Record& header, const std::optional<std::string>& iceName)
{
    ColumnSearch r;
    TemperatureColumns c;
    r.error = FindOne(header, iceName, IsTmIceName, "Tm-ice",
                      "Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice", "--ice", c.ice);
    c.hh = c.ice;
    if (r.error.empty())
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
        if (a.outcome == ColumnMatch::Missing || b.outcome == ColumnMatch::Missing)
            continue;
        for (const ColumnMatch* m : {&a, &b}) {
            if (m->outcome == ColumnMatch::Several) {
                r.error = "columns " + std::to_string(m->index + 1) + " and " +
                          std::to_string(m->other + 1) + " are both named " +
                          Quoted(kPairs[pair][m == &a ? 0 : 1]);
                return r;
            }
        }
        r.columns = CompositionColumns{pair == 1, a.index, b.index};
        return r;
    }
    r.error = std::string("no ") + kXNaClColumn + " and " + kSalinityColumn +
              " columns in the header, nor " + kNaClColumn + " and " + kCaCl2Column;
    return r;
}

GroupSearch FindGroupColumn(const Record& header, std::string_view name, const ChoiceNames& names)
{
    GroupSearch r;
    const ColumnMatch m = FindColumn(header, name);
    if (m.outcome == ColumnMatch::Found)
        r.column = m.index;
    else if (m.outcome == ColumnMatch::Several)
        r.error = std::string(names.group) + " " + Quoted(name) + ": columns " + std::to_string(m.index + 1) +
                  " and " + std::to_string(m.other + 1) + " both have that name";
    else
        r.error = std::string(names.group) + " " + Quoted(name) + ": the header has no such column";
    return r;
}

bool IsTmHaliteName(std::string_view cell) { return IsSpelling(cell, "halite"); }

ThSearch FindThColumn(const Record& header, const std::optional<std::string>& given)
{
    ThSearch r;
    std::size_t index = 0;
    r.error = FindOne(header, given, IsThName, "Th",
                      "Th, Th(LV), Th_tot, Th tot, Thtot, Th-tot", "--th", index);
    if (r.error.empty())
        r.column = index;
    return r;
}

HaliteSearch FindHaliteColumn(const Record& header, const std::optional<std::string>& given)
{
    HaliteSearch r;
    if (!given && Matching(header, IsTmHaliteName).outcome == ColumnMatch::Missing)
        return r;  // no halite column: every salinity from Tm-ice
    std::size_t index = 0;
    r.error = FindOne(header, given, IsTmHaliteName, "Tm-halite",
                      "Tm-halite, Tm(halite), Tm_halite, Tmhalite, Tm halite", "--halite", index);
    if (r.error.empty())
        r.column = index;
    return r;
}

}  // namespace quenwell::table
