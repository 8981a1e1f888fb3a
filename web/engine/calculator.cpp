// The page's calculator: the Calculate step of the desktop calculator, from
// the two field texts to the two output texts and the warnings in order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/text/number_text.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "table/row.h"

namespace {

std::string g_answer;

// What the page says of a field with no number at its start: the desktop
// calculator's own words when it refuses a field.
constexpr const char* kNotANumber = "Please enter a number.";

// The page's reading of a field, the one place it is decided: the typeset
// minus sign (U+2212, as the page prints it) reads as '-', then the field
// must start with a number (after blanks, an optional sign, a digit or a
// point and a digit); the number is then read as the desktop calculator
// reads it (ParseLenient, a comma between digits its decimal mark), up to
// its first character that does not fit.
std::optional<std::string> PageField(std::string_view text)
{
    std::string field = quenwell::table::WithAsciiSigns(text);
    std::size_t i = field.find_first_not_of(" \t\n\v\f\r");
    const auto digitAt = [&field](std::size_t at) {
        return at < field.size() && field[at] >= '0' && field[at] <= '9';
    };
    if (i != std::string::npos && (field[i] == '-' || field[i] == '+'))
        ++i;
    if (i == std::string::npos || !(digitAt(i) || (i < field.size() && field[i] == '.' && digitAt(i + 1))))
        return std::nullopt;
    return field;
}

}  // namespace

extern "C" {

/// Calculates from two field texts (UTF-8, not NUL-terminated), read as
/// PageField reads them. Returns the answer as lines: the field with no
/// number ("tm-hh" or "tm-ice", empty when both are read), XNaCl, salinity,
/// then one warning text per failed rule, in order (for a field with no
/// number: no results and the one text saying so); valid until the next call.
const char* qw_calculate(const char* hh, std::size_t hhSize, const char* ice,
                         std::size_t iceSize)
{
    const std::optional<std::string> hhField = PageField(std::string_view(hh, hhSize));
    const std::optional<std::string> iceField = PageField(std::string_view(ice, iceSize));
    if (!hhField || !iceField) {
        g_answer = std::string(!hhField ? "tm-hh" : "tm-ice") + "\n\n\n" + kNotANumber;
        return g_answer.c_str();
    }
    const quenwell::Calculation c = quenwell::Calculate(*hhField, *iceField);
    g_answer = "\n" + c.xNaClText + "\n" + c.salinityText;
    for (quenwell::Rule rule : c.failedRules)
        g_answer.append("\n").append(quenwell::InfoOf(rule).text);
    return g_answer.c_str();
}

/// From a composition back to its temperatures: the texts of XNaCl and the
/// salinity (wt.%), each read as one number with a field's decimal comma
/// (ParseField). Returns lines:
/// Tm-HH, Tm-ice (two decimals) and the branch, or three empty lines and the
/// reason there are none; valid until the next call.
const char* qw_reverse(const char* xNaCl, std::size_t xNaClSize, const char* salinity,
                       std::size_t salinitySize)
{
    const std::optional<double> x = quenwell::ParseField(std::string_view(xNaCl, xNaClSize));
    const std::optional<double> s =
        quenwell::ParseField(std::string_view(salinity, salinitySize));
    quenwell::Reversal r;
    if (!x)
        r.reason = quenwell::ReverseReason::XNaClNotNumber;
    else if (!s)
        r.reason = quenwell::ReverseReason::SalinityNotNumber;
    else
        r = quenwell::Reverse(*x, *s);
    if (r.found())
        g_answer = quenwell::FormatFixed(r.tmHH, 2) + "\n" + quenwell::FormatFixed(r.tmIce, 2) +
                   "\n" + quenwell::BranchName(r.branch);
    else
        g_answer = std::string("\n\n\n") + quenwell::ReasonText(r.reason);
    return g_answer.c_str();
}

}  // extern "C"
