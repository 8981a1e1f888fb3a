// The one shape of a stage's range rules (the freezing stage's, the
// heating stage's, the H2O-NaCl salinity's): a table of RuleEntry, one per
// enumerator of the stage's rule enum and in its order, each with what the
// rule does when it applies (the stage's Effect), the steps (models) that
// apply it and its text, written there once. The rules that applied to one
// row are a RuleSet of that enum.
//
// A stage's header declares its table and, beside it, the overload
//   constexpr const auto& RuleTableOf(StageRule) { return kStageRules; }
// which InfoOf and Text below find by the rule's type, and
//   static_assert(IsRuleTable(kStageRules), ...);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/enum_table.h"

namespace quenwell {

/// A table's steps field for a stage with one step: every rule applies.
inline constexpr unsigned kEveryStep = ~0u;

template <typename RuleId, typename Effect>
struct RuleEntry {
    RuleId rule;
    Effect effect;     ///< what a row gets when the rule applies
    unsigned steps;    ///< bits of the steps (models) that apply the rule
    const char* text;  ///< the warning or note written when it applies
};

/// The rules of one enum that applied, one bit per enumerator.
template <typename RuleId>
class RuleSet {
public:
    static constexpr std::size_t kCapacity = 64;

    constexpr bool has(RuleId rule) const { return (bits_ >> Index(rule)) & 1u; }
    constexpr void add(RuleId rule) { bits_ |= std::uint64_t{1} << Index(rule); }
    constexpr bool empty() const { return bits_ == 0; }
    /// Bit i for enumerator i.
    constexpr std::uint64_t bits() const { return bits_; }

private:
    static constexpr unsigned Index(RuleId rule) { return static_cast<unsigned>(rule); }
    std::uint64_t bits_ = 0;
};

/// True when entry i of `table` is enumerator i's and every rule has a bit
/// in a RuleSet. For the static_assert beside each table.
template <typename RuleId, typename Effect, std::size_t N>
constexpr bool IsRuleTable(const std::array<RuleEntry<RuleId, Effect>, N>& table)
{
    return N <= RuleSet<RuleId>::kCapacity && InEnumOrder(table, &RuleEntry<RuleId, Effect>::rule);
}

/// The table entry of a rule (of any stage whose header declares
/// RuleTableOf for its enum).
template <typename RuleId>
constexpr auto InfoOf(RuleId rule) -> decltype(RuleTableOf(rule)[0])
{
    return RuleTableOf(rule)[static_cast<std::size_t>(rule)];
}

/// The text of a rule.
template <typename RuleId>
constexpr auto Text(RuleId rule) -> decltype(RuleTableOf(rule)[0].text)
{
    return InfoOf(rule).text;
}

}  // namespace quenwell
