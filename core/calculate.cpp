/*
 * Turns a tmHH and tmIce pair, given as numbers or text, into one Calculation: inputs, failed
 * rules, results and their two-decimal texts.
 */
#include "core/calculate.h"

#include "core/number_text.h"

namespace quenwell {

Calculation Calculate(double tmHH, double tmIce)
{
    Calculation c;
    c.tmHH = tmHH;
    c.tmIce = tmIce;
    c.failedRules = EvaluateRules(tmHH, tmIce);
    // For a refused pair xNaCl, branch and salinity keep Calculation's initial values, and the
    // texts below are formatted from those.
    if (Accepts(tmHH, tmIce)) {
        // The order matters: the branch is chosen from xNaCl, and the salinity needs both.
        c.xNaCl = ComputeXNaCl(tmHH);
        c.branch = SalinityBranch(tmHH, tmIce, c.xNaCl);
        c.salinity = SalinityOnBranch(c.branch, tmIce, c.xNaCl);
    }
    c.xNaClText = FormatFixed(c.xNaCl, 2);
    c.salinityText = FormatFixed(c.salinity, 2);
    return c;
}

Calculation Calculate(std::string_view tmHHText, std::string_view tmIceText)
{
    const double tmHH = ParseLenient(tmHHText);
    const double tmIce = ParseLenient(tmIceText);
    return Calculate(tmHH, tmIce);
}

}  // namespace quenwell
