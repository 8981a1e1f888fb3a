// Every rule of the heating stage at its bound: the bound itself on one side,
// the next double beyond it on the other, and what the rule then withholds.
#include "core/systems/h2o_nacl/heating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"
#include "core/numeric/roots.h"
#include "core/systems/h2o_nacl/curved_isochore.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/systems/h2o_nacl/halite_dissolution.h"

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

// The empirical set's rules.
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

// The Driesner model's bounds that are roots of its equations.
double DriesnerTc(double s) { return DriesnerCriticalPointOf(s).temperature; }
double DriesnerPh(double s, double th) { return CurvedIsochoreOf(s, th).ph; }
double DriesnerTrapP(double s, double th, double t)
{
    return CurvedIsochorePressure(CurvedIsochoreOf(s, th), t);
}
double DriesnerTrapT(double s, double th, double p)
{
    return CurvedIsochoreTemperature(CurvedIsochoreOf(s, th), p);
}
double HalitePm(double th, double tm) { return HaliteDissolutionOf(th, tm).pm; }
// The salinity (wt.%) whose liquid is saturated with halite at th.
double HaliteSaturatedAt(double th)
{
    const double x = eos::brine::VlhLiquid(th);
    const double nacl = x * eos::brine::kMolarMassNaCl;
    return 100.0 * nacl / (nacl + (1.0 - x) * eos::brine::kMolarMassH2O);
}
// Water's triple-point pressure on IAPWS-95, bar.
double TriplePressure() { return eos::iapws95::SaturationAt(eos::iapws95::kTt).p * 10.0; }
// The Th at which Ph is p for salinity s.
double ThOfPh(double s, double p)
{
    const auto f = [s, p](double th) { return DriesnerPh(s, th) - p; };
    return numeric::FindRoot(f, kLowestDriesnerTh, 150.0, f(kLowestDriesnerTh), f(150.0));
}
double ThOfOneBar(double s) { return ThOfPh(s, eos::brine::kLowestPressure); }
// The Th at which liquid + halite + vapour stand at 1 bar.
double ThOfVlhOneBar()
{
    const auto f = [](double th) { return eos::brine::VlhPressure(th) - eos::brine::kLowestPressure; };
    return numeric::FindRoot(f, 100.0, 120.0, f(100.0), f(120.0));
}
// The Th below which the density of salinity s at Ph (< 1 bar) is more than
// kSubBarDensityTolerance from its value at 1 bar.
double ThOfSubBarTolerance(double s)
{
    const auto f = [s](double th) {
        const CurvedIsochore iso = CurvedIsochoreOf(s, th);
        const double atOneBar = eos::brine::LiquidDensity(th, 1.0, iso.x);
        return kSubBarDensityTolerance - std::fabs(iso.density / atOneBar - 1.0);
    };
    return numeric::FindRoot(f, 20.0, 60.0, f(20.0), f(60.0));
}
// The Th at which the isochore of salinity s leaves flat: below it water's
// density maximum makes dP/dT negative.
double ThOfFlatIsochore(double s)
{
    const auto f = [s](double th) { return CurvedIsochoreOf(s, th).slope; };
    const double low = ThOfPh(s, TriplePressure()) + 1e-3;
    return numeric::FindRoot(f, low, 20.0, f(low), f(20.0));
}

// The Driesner model's rules. Its bounds at roots of the equations are
// taken a hair either side; 100 wt.% itself is pure NaCl (HaliteAtTh).
const RuleCase kDriesnerCases[] = {
    {HeatingRule::SalinityBelowZero, In(0, 200), In(Below(0), 200)},
    {HeatingRule::SalinityAboveAll, In(60, 900), In(Above(100), 900)},
    {HeatingRule::ThBelowZero, In(0, kLowestDriesnerTh), In(0, Below(0))},
    {HeatingRule::ThBelowTriple, In(0, kLowestDriesnerTh), In(0, Below(kLowestDriesnerTh))},
    {HeatingRule::ThAboveModel, In(50, 1000), In(50, Above(1000))},
    {HeatingRule::ThNotBelowTc, In(5, DriesnerTc(5) - 1e-9), In(5, DriesnerTc(5) + 1e-9)},
    {HeatingRule::HaliteNotBelowTh, WithHalite(In(30, 300), Below(300)),
     WithHalite(In(30, 300), 300)},
    {HeatingRule::HaliteAtTh, In(HaliteSaturatedAt(200) - 1e-9, 200),
     In(HaliteSaturatedAt(200) + 1e-9, 200)},
    {HeatingRule::HaliteDissolutionThAbove, WithHalite(In(70, kHighestHaliteDissolutionTh), 600),
     WithHalite(In(70, Above(kHighestHaliteDissolutionTh)), 600)},
    // P_m reaches 5000 bar at Tm-halite 494.57 for Th 300.
    {HeatingRule::HaliteDissolutionAbovePressure, WithHalite(In(55, 300), 494.56),
     WithHalite(In(55, 300), 494.58)},
    // 12 wt.% is on Eq. 17 there (10 wt.% is on Eq. 7, which needs no
    // boiling point).
    {HeatingRule::PhBelowTriple, In(12, ThOfPh(12, TriplePressure()) + 1e-7),
     In(12, ThOfPh(12, TriplePressure()) - 1e-7)},
    {HeatingRule::PhFarBelowModel, In(20, ThOfSubBarTolerance(20) + 1e-6),
     In(20, ThOfSubBarTolerance(20) - 1e-6)},
    {HeatingRule::IsochoreFalls, In(3, ThOfFlatIsochore(3) + 1e-6),
     In(3, ThOfFlatIsochore(3) - 1e-6)},
    {HeatingRule::TrapTBelowTh, WithTrapT(In(5, 200), 200), WithTrapT(In(5, 200), Below(200))},
    {HeatingRule::TrapTBelowTmHalite, WithTrapT(WithHalite(In(38, 200), 300), 300),
     WithTrapT(WithHalite(In(38, 200), 300), Below(300))},
    {HeatingRule::TrapPBelowPh, WithTrapP(WithHalite(In(38, 200), 300), HalitePm(200, 300)),
     WithTrapP(WithHalite(In(38, 200), 300), Below(HalitePm(200, 300)))},
    {HeatingRule::TrapPBelowPh, WithTrapP(In(5, 200), DriesnerPh(5, 200)),
     WithTrapP(In(5, 200), Below(DriesnerPh(5, 200)))},
    {HeatingRule::TrapTAboveModel, WithTrapT(In(10, 430), 1000),
     WithTrapT(In(10, 430), Above(1000))},
    {HeatingRule::TrapTAboveModel, WithTrapP(In(10, 430), DriesnerTrapP(10, 430, 1000) - 1e-6),
     WithTrapP(In(10, 430), DriesnerTrapP(10, 430, 1000) + 1e-6)},
    {HeatingRule::TrapPAboveModel, WithTrapP(In(5, 200), 5000),
     WithTrapP(In(5, 200), Above(5000))},
    {HeatingRule::TrapPAboveModel, WithTrapT(In(5, 200), DriesnerTrapT(5, 200, 5000) - 1e-6),
     WithTrapT(In(5, 200), DriesnerTrapT(5, 200, 5000) + 1e-6)},
    {HeatingRule::NaClEquivalent, In(5, 200), AsNaClEquivalent(In(5, 200))},
    {HeatingRule::PhBelowModel, In(10, ThOfOneBar(10) + 1e-7), In(10, ThOfOneBar(10) - 1e-7)},
    {HeatingRule::HaliteDissolutionBelowBar, WithHalite(In(30, ThOfVlhOneBar() + 1e-7), 150),
     WithHalite(In(30, ThOfVlhOneBar() - 1e-7), 150)},
    {HeatingRule::HaliteDissolution, WithHalite(In(30, 300), Below(300)),
     WithHalite(In(30, 300), Above(300))},
};

void CheckRulesAtTheirBounds(const RuleCase* begin, const RuleCase* end, HeatingModel model)
{
    for (const RuleCase* c = begin; c != end; ++c) {
        const HeatingRuleInfo& info = InfoOf(c->rule);
        const HeatingValues held = EvaluateHeating(c->holds, model);
        const HeatingValues broken = EvaluateHeating(c->breaks, model);
        EXPECT_TRUE(info.steps & ModelBit(model)) << info.text;
        EXPECT_FALSE(held.notes.has(c->rule)) << info.text;
        EXPECT_TRUE(broken.notes.has(c->rule)) << info.text;
        EXPECT_TRUE(held.density && held.ph) << info.text;
        const bool trapAsked = c->breaks.trapT || c->breaks.trapP;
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

TEST(HeatingRules, EachRuleAtItsBound)
{
    CheckRulesAtTheirBounds(std::begin(kCases), std::end(kCases), HeatingModel::Bodnar);
    CheckRulesAtTheirBounds(std::begin(kDriesnerCases), std::end(kDriesnerCases),
                            HeatingModel::Driesner);
}

// The one-argument form is the empirical set, bit for bit.
TEST(HeatingRules, OneArgumentFormIsTheEmpiricalSet)
{
    for (const RuleCase& c : kCases)
        for (const HeatingInput& in : {c.holds, c.breaks}) {
            const HeatingValues a = EvaluateHeating(in);
            const HeatingValues b = EvaluateHeating(in, HeatingModel::Bodnar);
            EXPECT_EQ(a.density, b.density);
            EXPECT_EQ(a.ph, b.ph);
            EXPECT_EQ(a.slope, b.slope);
            EXPECT_EQ(a.trapP, b.trapP);
            EXPECT_EQ(a.trapT, b.trapT);
        }
}

// Whatever the inputs, each value the Driesner model gives is a finite
// number within the model's range: a random sweep over and past every
// bound.
TEST(HeatingRules, DriesnerValuesAreInRangeWhereverTheyAreGiven)
{
    std::mt19937 random(4880);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int computed = 0;
    for (int i = 0; i < 2000; ++i) {
        HeatingInput in;
        in.salinity = -5.0 + 110.0 * unit(random);
        in.th = -10.0 + 1020.0 * unit(random);
        if (unit(random) < 0.5)
            in.trapT = in.th - 50.0 + 700.0 * unit(random);
        if (unit(random) < 0.5)
            in.trapP = 5500.0 * unit(random);
        const HeatingValues v = EvaluateHeating(in, HeatingModel::Driesner);
        SCOPED_TRACE(testing::Message() << "S " << in.salinity << " Th " << in.th);
        EXPECT_EQ(v.density.has_value(), v.ph.has_value());
        EXPECT_EQ(v.density && !v.slope, v.notes.has(HeatingRule::IsochoreFalls));
        if (v.density) {
            ++computed;
            EXPECT_TRUE(*v.density > 0.0 && *v.density < 3.0) << *v.density;
            EXPECT_TRUE(*v.ph > 0.0 && *v.ph < eos::brine::kHighestPressure) << *v.ph;
            if (v.slope) {
                EXPECT_TRUE(*v.slope > 0.0 && std::isfinite(*v.slope)) << *v.slope;
            }
        } else {
            EXPECT_FALSE(v.notes.empty());
        }
        if (v.trapP) {
            EXPECT_TRUE(*v.trapP >= *v.ph && *v.trapP <= eos::brine::kHighestPressure) << *v.trapP;
        }
        if (v.trapT) {
            EXPECT_TRUE(*v.trapT >= in.th && *v.trapT <= eos::brine::kHighestTemperature)
                << *v.trapT;
        }
        if (in.trapT && v.density && !v.trapP) {
            EXPECT_FALSE(v.notes.empty());
        }
        if (in.trapP && v.density && !v.trapT) {
            EXPECT_FALSE(v.notes.empty());
        }
    }
    EXPECT_GT(computed, 400);  // the sweep reaches the computed rows too
}

// No number is never in range: NaN and infinities withhold every value.
TEST(HeatingRules, NoNumberWithholdsEverything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (HeatingModel model : {HeatingModel::Driesner, HeatingModel::Bodnar})
        for (const HeatingInput& in : {In(nan, 200), In(5, nan), In(5, kInf), In(5, -kInf),
                                       In(kInf, 200), WithHalite(In(30, 300), nan)}) {
            const HeatingValues v = EvaluateHeating(in, model);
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
    EXPECT_STREQ(Text(NaClRule::TmIceAbove), Text(Rule::TmIceAbove));
}

}  // namespace
