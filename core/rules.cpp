/*
 * Checks a pair of temperatures against one table of limits, either collecting every rule broken
 * or stopping at the first.
 */
#include "core/rules.h"

namespace quenwell {
namespace {

constexpr double kHighestTmHH = -21.2;
constexpr double kLowestTemperature = -52.0;  // for both temperatures
constexpr double kHighestTmIce = 0.0;

}  // namespace

// InfoOf indexes this table by the enumerator's value, so the rows must stay in the enum's order,
// whatever their numbers.
const std::array<RuleInfo, 5> kRules = {{
    {Rule::TmHHAbove, 129, "Tm-HH cannot be > -21.2 oC"},
    {Rule::TmHHBelow, 130, "Tm-HH cannot be < -52 oC"},
    {Rule::TmIceAbove, 133, "Tm-ice cannot be > 0 oC"},
    {Rule::TmIceBelow, 132, "Tm-ice cannot be < -52 oC"},
    {Rule::TmIceBelowTmHH, 131, "Tm-ice cannot be < Tm-HH"},
}};

const RuleInfo& InfoOf(Rule rule)
{
    return kRules[static_cast<std::size_t>(rule)];
}

// The comparisons are strict, so a value equal to its limit passes; a NaN fails no rule.
bool RuleFails(Rule rule, double tmHH, double tmIce)
{
    switch (rule) {
    case Rule::TmHHAbove: return tmHH > kHighestTmHH;
    case Rule::TmHHBelow: return tmHH < kLowestTemperature;
    case Rule::TmIceAbove: return tmIce > kHighestTmIce;
    case Rule::TmIceBelow: return tmIce < kLowestTemperature;
    case Rule::TmIceBelowTmHH: return tmIce < tmHH;
    }
    return false;
}

// Failures come in table order: -20 and -25 give TmHHAbove, then TmIceBelowTmHH.
FailedRules EvaluateRules(double tmHH, double tmIce)
{
    FailedRules failed;
    for (const RuleInfo& info : kRules)
        if (RuleFails(info.rule, tmHH, tmIce))
            failed.push_back(info.rule);
    return failed;
}

// True exactly when EvaluateRules would return an empty list.
bool Accepts(double tmHH, double tmIce)
{
    for (const RuleInfo& info : kRules)
        if (RuleFails(info.rule, tmHH, tmIce))
            return false;
    return true;
}

}  // namespace quenwell
