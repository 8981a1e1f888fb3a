// The page's calculator: the Calculate step of the desktop calculator, from
// the two field texts to the two output texts and the warnings in order.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/calculate.h"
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

}  // extern "C"
