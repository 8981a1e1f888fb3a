#include "core/systems/rule_table.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl/heating.h"

namespace quenwell {
namespace {

// A rule set holds every bit of its 64, each alone: a shift done in 32 bits
// would lose (or wrap) the rules past the 32nd, where the heating stage's
// HaliteDissolution already is.
TEST(RuleTable, RuleSetKeepsEachOfItsSixtyFourBits)
{
    enum class Wide : unsigned {};
    for (unsigned i : {0u, 1u, 31u, 32u, 33u, 63u}) {
        RuleSet<Wide> set;
        set.add(Wide{i});
        EXPECT_EQ(set.bits(), std::uint64_t{1} << i) << i;
        EXPECT_TRUE(set.has(Wide{i})) << i;
        EXPECT_FALSE(set.has(Wide{i ^ 32u})) << i;
        EXPECT_FALSE(set.empty()) << i;
    }
    HeatingNotes notes;
    notes.add(HeatingRule::HaliteDissolution);
    EXPECT_TRUE(notes.has(HeatingRule::HaliteDissolution));
    EXPECT_FALSE(notes.has(HeatingRule::SalinityBelowZero));
}

}  // namespace
}  // namespace quenwell
