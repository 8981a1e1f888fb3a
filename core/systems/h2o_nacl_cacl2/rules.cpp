/*
 * Tests two temperatures against the range bounds: one rule at a time, all failures collected in
 * table order, or a plain yes or no that stops at the first failure.
 */
#include "core/systems/h2o_nacl_cacl2/rules.h"

#include "core/systems/h2o_nacl_cacl2/bounds.h"

namespace quenwell {
bool RuleFails(Rule rule, double tmHH, double tmIce)
{
    switch (rule) {
    case Rule::TmHHAbove: return tmHH > kEutecticTmHH;
    case Rule::TmHHBelow: return tmHH < kLowestTemperature;
    case Rule::TmIceAbove: return tmIce > kHighestTmIce;
    case Rule::TmIceBelow: return tmIce < kLowestTemperature;
    case Rule::TmIceBelowTmHH: return tmIce < tmHH;
    }
    return false;
}

FailedRules EvaluateRules(double tmHH, double tmIce)
{
    // A rule added to kRules needs its negated test in this shortcut too, or a row failing only
    // that rule would come back empty.
    FailedRules failed;
    // Most rows: no rule fails (each test as RuleFails makes it, negated).
    if (!(tmHH > kEutecticTmHH) && !(tmHH < kLowestTemperature) && !(tmIce > kHighestTmIce) &&
        !(tmIce < kLowestTemperature) && !(tmIce < tmHH))
        return failed;
    // Several rules can fail together: Tm-HH -60 with Tm-ice -70 collects TmHHBelow, TmIceBelow
    // and TmIceBelowTmHH.
    for (const RuleInfo& info : kRules)
        if (RuleFails(info.rule, tmHH, tmIce))
            failed.push_back(info.rule);
    return failed;
}

bool Accepts(double tmHH, double tmIce)
{
    for (const RuleInfo& info : kRules)
        if (RuleFails(info.rule, tmHH, tmIce))
            return false;
    return true;
}

}  // namespace quenwell
