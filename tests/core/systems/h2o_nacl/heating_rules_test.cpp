// Every rule of the heating stage at its bound: the bound itself on one side,
// the next double beyond it on the other, and what the rule then withholds.
#include "core/systems/h2o_nacl/heating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/systems/h2o_nacl/h2o_nacl.h"

namespace {

using namespace quenwell;

constexpr double kInf = std::numeric_limits<double>::infinity();

double Above(double x) { return std::nextafter(x, kInf); }
double Below(double x) { return std::nextafter(x, -kInf); }
double Tc(double s) { return CriticalPointOf(s).temperature; }

HeatingInput In(double s, double th)
{
    HeatingInput in;
    in.salinity = s;
    in.th = th;
    return in;
}
HeatingInput WithHalite(HeatingInput in, double tmHalite)
{
    in.tmHalite = tmHalite;
    return in;
}
HeatingInput WithTrapT(HeatingInput in, double t)
{
    in.trapT = t;
    return in;
}
HeatingInput WithTrapP(HeatingInput in, double p)
{
    in.trapP = p;
    return in;
}
HeatingInput AsNaClEquivalent(HeatingInput in)
{
    in.naclEquivalent = true;
    return in;
}
// A salinity of NaCl and CaCl2 (as NaCl-equivalent) of which `nacl` wt.% is NaCl.
HeatingInput WithNaCl(HeatingInput in, double nacl)
{
    in.naclEquivalent = true;
    in.nacl = nacl;
    return in;
}

// The trapping temperature at which the isochore of (s, th) reaches p.
double TrapTAt(double s, double th, double p)
{
    return IsochoreTemperature(th, PressureAtTh(s, th), IsochoreSlope(s, th), p);
}
// The trapping pressure at which the isochore of (s, th) reaches t.
double TrapPAt(double s, double th, double t)
{
    return IsochorePressure(th, PressureAtTh(s, th), IsochoreSlope(s, th), t);
}

struct RuleCase {
    HeatingRule rule;
    HeatingInput holds;   ///< at the bound: the rule does not apply
    HeatingInput breaks;  ///< just beyond it: the rule applies
};

const RuleCase kCases[] = {
    {HeatingRule::SalinityBelowZero, In(0, 200), In(Below(0), 200)},
    {HeatingRule::SalinityAbove, In(40, 400), In(Above(40), 400)},
    {HeatingRule::ThBelowZero, In(5, 0), In(5, Below(0))},
    {HeatingRule::ThNotBelowTc, In(5, Below(Tc(5))), In(5, Tc(5))},
    {HeatingRule::HaliteNotBelowTh, WithHalite(In(30, 300), Below(300)),
     WithHalite(In(30, 300), 300)},
    {HeatingRule::ThAboveDensity, In(35, kHighestDensityTh), In(35, Above(kHighestDensityTh))},
    // A salinity typed in: the liquid at Th holds no more than halite saturation.
    {HeatingRule::SalinityAboveHalite, In(SalinityFromTmHalite(150), 150),
     In(Above(SalinityFromTmHalite(150)), 150)},
    {HeatingRule::ThAboveIsochore, In(30, 700), In(30, Above(700))},
    {HeatingRule::TrapTBelowTh, WithTrapT(In(5, 200), 200), WithTrapT(In(5, 200), Below(200))},
    {HeatingRule::TrapPBelowPh, WithTrapP(In(5, 200), PressureAtTh(5, 200)),
     WithTrapP(In(5, 200), Below(PressureAtTh(5, 200)))},
    {HeatingRule::TrapPAbove, WithTrapP(In(5, 200), kHighestIsochorePressure),
     WithTrapP(In(5, 200), Above(kHighestIsochorePressure))},
    {HeatingRule::TrapPAbove, WithTrapT(In(5, 200), TrapTAt(5, 200, 5999.99)),
     WithTrapT(In(5, 200), TrapTAt(5, 200, 6000.01))},
    {HeatingRule::TrapTAbove, WithTrapT(In(5, 350), kHighestIsochoreTh),
     WithTrapT(In(5, 350), Above(kHighestIsochoreTh))},
    {HeatingRule::TrapTAbove, WithTrapP(In(5, 350), TrapPAt(5, 350, 699.99)),
     WithTrapP(In(5, 350), TrapPAt(5, 350, 700.01))},
    {HeatingRule::NaClEquivalent, In(5, 200), AsNaClEquivalent(In(5, 200))},
    {HeatingRule::HaliteBearing, In(kHaliteBearingSalinity, 200),
     In(Above(kHaliteBearingSalinity), 200)},
    // With CaCl2, the NaCl content decides, not the total salinity.
    {HeatingRule::HaliteBearing, WithNaCl(In(35, 200), kHaliteBearingSalinity),
     WithNaCl(In(35, 200), Above(kHaliteBearingSalinity))},
    {HeatingRule::NearCritical, In(5, Tc(5) - kNearCriticalMargin),
     In(5, Above(Tc(5) - kNearCriticalMargin))},
    {HeatingRule::DensityUncertain, In(5, kDensityReliableFractionOfTc * Tc(5)),
     In(5, Above(kDensityReliableFractionOfTc * Tc(5)))},
    {HeatingRule::IsochoreLowTh, In(5, kLowestReliableIsochoreTh),
     In(5, Below(kLowestReliableIsochoreTh))},
    {HeatingRule::IsochoreNearTc, In(5, Tc(5) - kIsochoreCriticalMargin),
     In(5, Above(Tc(5) - kIsochoreCriticalMargin))},
};

TEST(HeatingRules, EachRuleAtItsBound)
{
    for (const RuleCase& c : kCases) {
        const HeatingRuleInfo& info = InfoOf(c.rule);
        const HeatingValues held = EvaluateHeating(c.holds);
        const HeatingValues broken = EvaluateHeating(c.breaks);
        EXPECT_FALSE(held.notes.has(c.rule)) << info.text;
        EXPECT_TRUE(broken.notes.has(c.rule)) << info.text;
        EXPECT_TRUE(held.density && held.ph) << info.text;
        const bool trapAsked = c.breaks.trapT || c.breaks.trapP;
        switch (info.effect) {
        case HeatingEffect::WithholdAll:
            EXPECT_FALSE(broken.density || broken.ph || broken.slope) << info.text;
            break;
        case HeatingEffect::WithholdIsochore:
            EXPECT_TRUE(broken.density && broken.ph) << info.text;
            EXPECT_FALSE(broken.slope) << info.text;
            break;
        case HeatingEffect::WithholdTrap:
            EXPECT_TRUE(broken.density && broken.ph && broken.slope) << info.text;
            EXPECT_FALSE(broken.trapP || broken.trapT) << info.text;
            EXPECT_TRUE(held.trapP || held.trapT) << info.text;
            break;
        case HeatingEffect::Caution:
            EXPECT_TRUE(broken.density && broken.ph) << info.text;
            EXPECT_FALSE(trapAsked) << info.text;
            break;
        }
    }
}

// No number is never in range: NaN and infinities withhold every value.
TEST(HeatingRules, NoNumberWithholdsEverything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const HeatingInput& in : {In(nan, 200), In(5, nan), In(5, kInf), In(5, -kInf),
                                   In(kInf, 200), WithHalite(In(30, 300), nan)}) {
        const HeatingValues v = EvaluateHeating(in);
        EXPECT_FALSE(v.density || v.ph || v.slope);
        EXPECT_FALSE(v.notes.empty());
    }
}

// Within the range that gives an isochore, its slope is positive, so that
// a trapping temperature is always above Th.
TEST(HeatingRules, IsochoreSlopeIsPositiveWhereItIsGiven)
{
    for (double s = 0; s <= kHighestHeatingSalinity; s += 0.5)
        for (double th = kLowestTh; th <= kHighestIsochoreTh && th < Tc(s); th += 1)
            EXPECT_GT(IsochoreSlope(s, th), 0.0) << "S " << s << " Th " << th;
}

// Wherever the rules give a density and a pressure, the density is a
// density and the pressure a pressure: the range withholds them where the
// equations leave physics (the density polynomial turns negative above
// about 900 degrees C at high salinity).
TEST(HeatingRules, DensityAndPhArePositiveWhereverTheyAreGiven)
{
    bool someGiven = false;
    for (double s = 0; s <= kHighestHeatingSalinity; s += 0.25) {
        for (double th = kLowestTh; th <= 1600; th += 0.5) {
            const HeatingValues v = EvaluateHeating(In(s, th));
            EXPECT_EQ(v.density.has_value(), v.ph.has_value());
            if (!v.density)
                continue;
            someGiven = someGiven || th > 800;
            ASSERT_GT(*v.density, 0.0) << "S " << s << " Th " << th;
            ASSERT_TRUE(std::isfinite(*v.ph) && *v.ph > 0.0) << "S " << s << " Th " << th;
        }
    }
    EXPECT_TRUE(someGiven);  // up to the bound, not short of it
    EXPECT_LE(kHighestDensityTh, Tc(30));
}

// No trapping value is found beyond the isochores' range: a trapping
// temperature above 700 degrees C is withheld as a pressure above 6000 bar is.
TEST(HeatingRules, NoTrappingValueBeyondTheIsochoresRange)
{
    for (double s = 0; s <= kHighestHeatingSalinity; s += 2) {
        for (double th = kLowestTh; th <= kHighestIsochoreTh; th += 5) {
            for (double p = 0; p <= kHighestIsochorePressure; p += 250) {
                const HeatingValues v = EvaluateHeating(WithTrapP(In(s, th), p));
                if (v.trapT) {
                    ASSERT_LE(*v.trapT, kHighestIsochoreTh) << s << " " << th << " " << p;
                }
            }
        }
    }
}

struct NaClCase {
    double tmIce;
    std::optional<double> tmHalite;
    std::optional<NaClRule> failed;
    bool fromHalite;
};

TEST(NaClRules, EachRuleAtItsBound)
{
    const NaClCase cases[] = {
        {kHighestTmIce, {}, {}, false},
        {Above(kHighestTmIce), {}, NaClRule::TmIceAbove, false},
        {kLowestNaClTmIce, {}, {}, false},
        {Below(kLowestNaClTmIce), {}, NaClRule::TmIceBelowEutectic, false},
        {Below(kLowestNaClTmIce), kLowestTmHalite, {}, true},  // halite decides
        {-5, Below(kLowestTmHalite), NaClRule::TmHaliteBelow, true},
        {-5, kHighestTmHalite, {}, true},
        {-5, Above(kHighestTmHalite), NaClRule::TmHaliteAbove, true},
    };
    for (const NaClCase& c : cases) {
        const NaClSalinity r = EvaluateNaClSalinity(c.tmIce, c.tmHalite);
        EXPECT_EQ(r.failedRule, c.failed) << c.tmIce;
        EXPECT_EQ(r.fromHalite, c.fromHalite) << c.tmIce;
        if (!c.failed) {
            EXPECT_EQ(r.salinity, c.fromHalite ? SalinityFromTmHalite(*c.tmHalite)
                                               : SalinityFromTmIce(c.tmIce));
        }
    }
    EXPECT_STREQ(InfoOf(NaClRule::TmIceAbove).warningText, InfoOf(Rule::TmIceAbove).warningText);
}

}  // namespace
