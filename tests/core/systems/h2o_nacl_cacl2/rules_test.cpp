#include "core/systems/h2o_nacl_cacl2/rules.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace quenwell {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Short names for the rules in the cases below.
constexpr Rule HHAbove = Rule::TmHHAbove;
constexpr Rule HHBelow = Rule::TmHHBelow;
constexpr Rule IceAbove = Rule::TmIceAbove;
constexpr Rule IceBelow = Rule::TmIceBelow;
constexpr Rule IceBelowHH = Rule::TmIceBelowTmHH;

std::vector<Rule> Failed(double tmHH, double tmIce)
{
    const FailedRules failed = EvaluateRules(tmHH, tmIce);
    return {failed.begin(), failed.end()};
}

// Which warnings one pair of temperatures raises, in the order shown.
TEST(Rules, FailedRulesInEvaluationOrder)
{
    struct Case {
        double tmHH, tmIce;
        std::vector<Rule> rules;
    };
    const Case cases[] = {
        {-21.2, -21.2, {}},             // every bound and the equality are inclusive
        {-52, -52, {}},
        {-30, 0, {}},
        {-21.19, -10, {HHAbove}},
        {-30, -31, {IceBelowHH}},
        {0, 0, {HHAbove}},                  // two empty fields; rules 3 and 5 hold at 0
        {-10, -60, {HHAbove, IceBelow, IceBelowHH}},
        {-60, -70, {HHBelow, IceBelow, IceBelowHH}},
        {5, 3, {HHAbove, IceAbove, IceBelowHH}},
        {-60, 1, {HHBelow, IceAbove}},           // rule 5 holds: 1 >= -60
        {kInf, -10, {HHAbove, IceBelowHH}},        // 1e999 typed as Tm-HH
        {-30, -kInf, {IceBelow, IceBelowHH}},
        {-kInf, kInf, {HHBelow, IceAbove}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << c.tmHH << " Tm-ice=" << c.tmIce);
        EXPECT_EQ(Failed(c.tmHH, c.tmIce), c.rules);
        EXPECT_EQ(Accepts(c.tmHH, c.tmIce), c.rules.empty());
    }
}

// Each bound: on it passes, one double beyond it fails.
TEST(Rules, BoundsAreInclusiveToTheLastBit)
{
    struct Case {
        double tmHH, tmIce;
        bool accepted;
    };
    const Case cases[] = {
        {-21.2, -10, true},
        {std::nextafter(-21.2, 0.0), -10, false},
        {-52, -52, true},
        {std::nextafter(-52.0, -100.0), -10, false},
        {-30, 0.0, true},
        {-30, -0.0, true},
        {-30, std::nextafter(0.0, 1.0), false},
        {-30, -30, true},
        {-30, std::nextafter(-30.0, -100.0), false},
        {-52, std::nextafter(-52.0, -100.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << c.tmHH << " Tm-ice=" << c.tmIce);
        EXPECT_EQ(Accepts(c.tmHH, c.tmIce), c.accepted);
        EXPECT_EQ(EvaluateRules(c.tmHH, c.tmIce).empty(), c.accepted);
    }
}

// Rules 1 and 2 exclude each other, as do 3 and 4, and 5 cannot fail with
// 2 and 3, so no pair of temperatures raises more than three warnings.
TEST(Rules, AtMostThreeWarningsOverAGrid)
{
    const double values[] = {-kInf, -100, -52.5, -52, -40, -21.2, -10, 0, 5, kInf};
    for (double hh : values)
        for (double ice : values) {
            const FailedRules failed = EvaluateRules(hh, ice);
            EXPECT_LE(failed.size(), 3u) << hh << " " << ice;
            EXPECT_EQ(failed.empty(), Accepts(hh, ice));
        }
}

}  // namespace
}  // namespace quenwell
