/*
 * Two temperatures, parsed first if they arrive as text, pass through the range rules; only an
 * accepted pair gets XNaCl, branch and salinity, and both numbers are then formatted.
 */
#include "core/systems/h2o_nacl_cacl2/calculate.h"

#include "core/systems/h2o_nacl_cacl2/memoized.h"
#include "core/text/number_text.h"

namespace quenwell {

Evaluation Evaluate(double tmHH, double tmIce)
{
    Evaluation e;
    e.tmHH = tmHH;
    e.tmIce = tmIce;
    e.failedRules = EvaluateRules(tmHH, tmIce);
    if (e.accepted()) {
        e.xNaCl = MemoizedXNaCl(tmHH);
        // Needs XNaCl first and unrounded, since the branch test compares it with exactly 1: Tm-HH
        // -21.2 with Tm-ice -10 takes NaCl-H2O.
        e.branch = SalinityBranch(tmHH, tmIce, e.xNaCl);
        e.salinity = MemoizedSalinityOnBranch(e.branch, tmIce, e.xNaCl);
    }
    return e;
}

Calculation Calculate(double tmHH, double tmIce)
{
    Calculation c;
    // Fills only the base part; after a failed rule the zeros are still formatted below.
    static_cast<Evaluation&>(c) = Evaluate(tmHH, tmIce);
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
