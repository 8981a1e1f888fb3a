/*
 * Finds the Tm-HH and Tm-ice columns of a header, each by a given name or else by its usual
 * spellings. FindTemperatureColumns runs FindOne for one and then the other, and returns both
 * indices or an error, never one index alone. FindOne reports success as an empty string. Indices
 * count from 0, the column numbers in messages from 1.
 */
#include "cli/columns.h"

#include <vector>

namespace quenwell::cli {
namespace {

// Folds A to Z only, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are also what keeps b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// "Tm" + separator + word, where the separator is one of "-", "", "_", " "
// or the word stands in parentheses.
bool IsSpelling(std::string_view cell, std::string_view word)
{
    cell = TrimBlanks(cell);
    if (cell.size() < 2 || !EqualNoCase(cell.substr(0, 2), "tm"))
        return false;
    std::string_view rest = cell.substr(2);
    // For "Tm(HH)" the rest is "(HH)", 4 characters against 2 + 2, and "HH" is compared. "Tm (HH)"
    // leaves 5 characters and matches no form.
    if (rest.size() == word.size() + 2 && rest.front() == '(' && rest.back() == ')')
        return EqualNoCase(rest.substr(1, word.size()), word);
    // At most one separator is dropped: "-HH" becomes "HH", while "--HH" is too long and fails the
    // comparison. Without a separator the rest is compared as it stands.
    if (rest.size() == word.size() + 1 && (rest[0] == '-' || rest[0] == '_' || rest[0] == ' '))
        rest.remove_prefix(1);
    return EqualNoCase(rest, word);
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Indices of the header cells that match.
template <typename Match>
std::vector<std::size_t> Matching(const Record& header, Match match)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (match(header[i]))
            found.push_back(i);
    return found;
}

// Finds one column, by its given name or by the usual spellings; stores its
// index or returns an error.
std::string FindOne(const Record& header, const std::optional<std::string>& given,
                    bool (*isUsualName)(std::string_view), const char* what,
                    const char* spellings, const char* option, std::size_t& index)
{
    std::vector<std::size_t> found;
    if (given) {
        // Blanks around the given name are dropped as well, so a name of blanks alone matches an
        // empty header cell.
        const std::string_view name = TrimBlanks(*given);
        found = Matching(header, [&](std::string_view cell) {
            return EqualNoCase(TrimBlanks(cell), name);
        });
        if (found.empty())
            return std::string("no column named ") + Quoted(*given) + " in the header (" +
                   option + ")";
    } else {
        found = Matching(header, isUsualName);
        if (found.empty())
            return std::string("no ") + what + " column in the header (looked for " +
                   spellings + "); name it with " + option + " COLUMN";
    }
    // Two matches are never settled by position. A header of Tm-HH, Depth, TmHH gives an error
    // naming columns 1 and 3; further matches are not listed.
    if (found.size() > 1)
        return std::string("columns ") + std::to_string(found[0] + 1) + " and " +
               std::to_string(found[1] + 1) + " could both be " + what +
               "; choose one with " + option + " COLUMN";
    index = found[0];
    return "";
}

}  // namespace

bool IsTmHHName(std::string_view cell) { return IsSpelling(cell, "hh"); }

bool IsTmIceName(std::string_view cell) { return IsSpelling(cell, "ice"); }

ColumnSearch FindTemperatureColumns(const Record& header,
                                    const std::optional<std::string>& hhName,
                                    const std::optional<std::string>& iceName)
{
    ColumnSearch r;
    TemperatureColumns c;
    r.error = FindOne(header, hhName, IsTmHHName, "Tm-HH",
                      "Tm-HH, TmHH, Tm_HH, Tm(HH), Tm HH", "--hh", c.hh);
    // Searched only when the first column was found, so that an earlier error is not overwritten.
    if (r.error.empty())
        r.error = FindOne(header, iceName, IsTmIceName, "Tm-ice",
                          "Tm-ice, Tmice, Tm_ice, Tm(ice), Tm ice", "--ice", c.ice);
    // The usual spellings cannot overlap, but given names can: --hh Tm-ice without --ice leads
    // both searches to the same column.
    if (r.error.empty() && c.hh == c.ice)
        r.error = "Tm-HH and Tm-ice cannot be the same column (" + std::to_string(c.hh + 1) + ")";
    if (r.error.empty())
        r.columns = c;
    return r;
}

}  // namespace quenwell::cli
