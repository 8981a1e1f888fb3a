// The range rules: where the composition equations hold. Each rule is a test
// on the two converted temperatures (degrees C) that fails on a strict
// comparison, so a value equal to a bound passes. The rules never change the
// inputs; a single failed rule means the results are taken as zero.
#pragma once

#include <array>
#include <cstddef>

#include "core/systems/rule_table.h"

namespace quenwell {

/// The five rules, in the order in which they are evaluated.
enum class Rule {
    TmHHAbove,       ///< fails when Tm-HH > -21.2
    TmHHBelow,       ///< fails when Tm-HH < -52
    TmIceAbove,      ///< fails when Tm-ice > 0
    TmIceBelow,      ///< fails when Tm-ice < -52
    TmIceBelowTmHH,  ///< fails when Tm-ice < Tm-HH
};

/// What a failed freezing-stage rule does (here and in the H2O-NaCl
/// salinity's rules, core/systems/h2o_nacl/heating.h).
enum class RuleEffect {
    RejectRow,  ///< no results: the row carries the rule's warning instead
};

using RuleInfo = RuleEntry<Rule, RuleEffect>;

/// All rules in evaluation order, each with its warning: the one place these
/// texts are written.
inline constexpr std::array<RuleInfo, 5> kRules = {{
    {Rule::TmHHAbove, RuleEffect::RejectRow, kEveryStep, "Tm-HH cannot be > -21.2 oC"},
    {Rule::TmHHBelow, RuleEffect::RejectRow, kEveryStep, "Tm-HH cannot be < -52 oC"},
    {Rule::TmIceAbove, RuleEffect::RejectRow, kEveryStep, "Tm-ice cannot be > 0 oC"},
    {Rule::TmIceBelow, RuleEffect::RejectRow, kEveryStep, "Tm-ice cannot be < -52 oC"},
    {Rule::TmIceBelowTmHH, RuleEffect::RejectRow, kEveryStep, "Tm-ice cannot be < Tm-HH"},
}};

constexpr const auto& RuleTableOf(Rule) { return kRules; }

// InfoOf indexes the table by the enum: both must list the rules in one order.
static_assert(IsRuleTable(kRules), "kRules: in enum order, one RuleSet bit per rule");

/// Returns true when the rule fails (warns) for these temperatures. An
/// infinity compares like any other value; a NaN fails no rule.
bool RuleFails(Rule rule, double tmHH, double tmIce);

/// The rules that failed for one pair of temperatures, in evaluation order.
class FailedRules {
public:
    const Rule* begin() const { return rules_.data(); }
    const Rule* end() const { return rules_.data() + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Rule operator[](std::size_t i) const { return rules_[i]; }
    void push_back(Rule rule) { rules_[count_++] = rule; }

private:
    std::array<Rule, kRules.size()> rules_{};
    std::size_t count_ = 0;
};

/// Evaluates every rule in order; there is no early stop.
FailedRules EvaluateRules(double tmHH, double tmIce);

/// The acceptance test: true when no rule fails, so the equations may be used.
bool Accepts(double tmHH, double tmIce);

}  // namespace quenwell
