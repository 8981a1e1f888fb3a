// The page's calculator: the Calculate step of the desktop calculator, from
// the two field texts to the two output texts and the warnings in order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/calculate.h"
#include "core/number_text.h"
#include "core/reverse.h"
#include "core/rules.h"

namespace {

std::string g_answer;

}  // namespace

extern "C" {

/// Calculates from two field texts (UTF-8, not NUL-terminated). Returns the
/// answer as lines: XNaCl, salinity, then one warning text per failed rule,
/// in order; valid until the next call.
const char* qw_calculate(const char* hh, std::size_t hhSize, const char* ice,
                         std::size_t iceSize)
{
    const quenwell::Calculation c =
        quenwell::Calculate(std::string_view(hh, hhSize), std::string_view(ice, iceSize));
    g_answer = c.xNaClText + "\n" + c.salinityText;
    for (quenwell::Rule rule : c.failedRules)
        g_answer.append("\n").append(quenwell::InfoOf(rule).warningText);
    return g_answer.c_str();
}

/// From a composition back to its temperatures: the texts of XNaCl and the
/// salinity (wt.%), each read as one number (ParseNumber). Returns lines:
/// Tm-HH, Tm-ice (two decimals) and the branch, or three empty lines and the
/// reason there are none; valid until the next call.
const char* qw_reverse(const char* xNaCl, std::size_t xNaClSize, const char* salinity,
                       std::size_t salinitySize)
{
    const std::optional<double> x = quenwell::ParseNumber(std::string_view(xNaCl, xNaClSize));
    const std::optional<double> s =
        quenwell::ParseNumber(std::string_view(salinity, salinitySize));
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
