// The H2O-NaCl heating-stage equations against published check values: runs
// of HokieFlincs_H2O-NaCl (Steele-MacInnis et al. 2012), the equations'
// own values, and the pure-water limit where it is known; and the rules
// that withhold a value or add a caution, each at its bound.
#include "core/systems/h2o_nacl/h2o_nacl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl/heating.h"

namespace {

using namespace quenwell;

enum Tolerance { Abs, Rel };

struct CheckValue {
    const char* name;
    double (*compute)();
    double expected;
    Tolerance kind;
    double tolerance;
};

HeatingValues Heating(double s, double th, std::optional<double> tmHalite = std::nullopt,
                      std::optional<double> trapT = std::nullopt,
                      std::optional<double> trapP = std::nullopt)
{
    HeatingInput in;
    in.salinity = s;
    in.th = th;
    in.tmHalite = tmHalite;
    in.trapT = trapT;
    in.trapP = trapP;
    return EvaluateHeating(in);
}

double Yes(bool b) { return b ? 1.0 : 0.0; }

// The twenty check values, numbered as published with the equations' set.
const CheckValue kCheckValues[] = {
    {"1 S ice -10", [] { return SalinityFromTmIce(-10); }, 13.937, Abs, 1e-9},
    {"2 S ice -21.2", [] { return SalinityFromTmIce(-21.2); }, 23.177919296, Abs, 1e-8},
    {"3 S halite 200", [] { return SalinityFromTmHalite(200); }, 31.8740256, Abs, 1e-7},
    {"4 S halite 801", [] { return SalinityFromTmHalite(801); }, 99.96489018, Abs, 1e-6},
    {"5 rho HF10", [] { return DensityAtTh(13.937, 150); }, 1.0187052482545935, Rel, 1e-12},
    {"6 rho HF18", [] { return DensityAtTh(22.376, 350); }, 0.8856312350318544, Rel, 1e-12},
    // Given to eight decimals: half a unit of the last.
    {"7 rho water 25", [] { return DensityAtTh(0, 25); }, 0.99039214, Abs, 5e-9},
    {"7 rho water 25 IAPWS-95", [] { return DensityAtTh(0, 25); }, 0.99700, Rel, 1e-2},
    {"8 rho halite 300", [] { return DensityAtTh(SalinityFromTmHalite(200), 300); },
     1.0290861004, Rel, 1e-9},
    {"9 Ph HF01", [] { return PressureAtTh(0.879019625, 150); }, 4.746268146784459, Rel, 1e-12},
    {"10 Ph HF12 eq. 2", [] { return PressureAtTh(13.937, 350); }, 149.63227250619272, Rel, 1e-12},
    {"11 Ph HF19", [] { return PressureAtTh(31.863806331652107, 300); }, 63.697159179922686,
     Rel, 1e-12},
    {"12 Ph water 200", [] { return PressureAtTh(0, 200); }, 15.50875254, Rel, 1e-9},
    {"12 Ph water 200 IAPWS-95", [] { return PressureAtTh(0, 200); }, 15.549, Rel, 1e-2},
    {"13 Ph eq. 3", [] { return PressureAtTh(25, 550); }, 612.169828, Rel, 1e-8},
    {"14 Ph continuity at 484",
     [] { return PressureAtTh(20, 483.999) / PressureAtTh(20, 484); }, 1.0, Abs, 3e-3},
    // The pair published with it are both equations at 484 itself.
    {"14 Ph eq. 2 at 484", [] { return PressureAtThByEquation(2, 20, 484); }, 457.2255, Rel, 1e-6},
    {"14 Ph eq. 3 at 484", [] { return PressureAtTh(20, 484); }, 457.2577, Rel, 1e-6},
    {"15 dPdT HF08", [] { return IsochoreSlope(7.864625, 250); }, 13.62636609053699, Rel, 1e-12},
    {"16 dPdT water 200", [] { return IsochoreSlope(0, 200); }, 15.693, Rel, 1e-12},
    {"16 dPdT water 200 IAPWS-95", [] { return IsochoreSlope(0, 200); }, 15.612, Rel, 1e-2},
    {"17 P_trap HF21", [] { return *Heating(SalinityFromTmIce(-5), 250, {}, 400.0).trapP; },
     2081.5160887827833, Rel, 1e-12},
    {"18 T_trap HF22", [] { return *Heating(SalinityFromTmIce(-5), 250, {}, {}, 1000.0).trapT; },
     320.6306302357562, Abs, 1e-9},
    {"19 Tc S 10", [] { return CriticalPointOf(10).temperature; }, 466.014, Abs, 1e-3},
    {"19 Pc S 10", [] { return CriticalPointOf(10).pressure; }, 465.977, Abs, 1e-3},
    {"20a halite above Th: S, no density nor Ph",
     [] {
         const HeatingValues v = Heating(SalinityFromTmHalite(300), 250, 300.0);
         return Yes(v.notes.has(HeatingRule::HaliteNotBelowTh) && !v.density && !v.ph);
     },
     1.0, Abs, 0},
    {"20b Th above Tc: no value",
     [] {
         const HeatingValues v = Heating(5, 430);
         return Yes(v.notes.has(HeatingRule::ThNotBelowTc) && !v.density && !v.ph && !v.slope);
     },
     1.0, Abs, 0},
    {"20c near-critical caution with the values",
     [] {
         const HeatingValues v = Heating(0, 360);
         return Yes(v.notes.has(HeatingRule::NearCritical) && v.density && v.ph);
     },
     1.0, Abs, 0},
    // The HokieFlincs runs that are not numbered above, for all four values.
    {"HF03 rho", [] { return DensityAtTh(0.879019625, 350); }, 0.6014604403656811, Rel, 1e-12},
    {"HF03 Ph", [] { return PressureAtTh(0.879019625, 350); }, 164.85731706494687, Rel, 1e-12},
    {"HF16 Ph", [] { return PressureAtTh(22.376, 150); }, 3.936001709948247, Rel, 1e-12},
    {"HF18 Ph", [] { return PressureAtTh(22.376, 350); }, 136.983692593885, Rel, 1e-12},
    {"HF18 dPdT", [] { return IsochoreSlope(22.376, 350); }, 11.489064979403107, Rel, 1e-12},
    {"HF20 rho", [] { return DensityAtTh(38.127802329347325, 350); }, 1.0388209726122992, Rel,
     1e-12},
    {"HF20 Ph", [] { return PressureAtTh(38.127802329347325, 350); }, 113.15208502333745, Rel,
     1e-12},
    {"HF20 dPdT", [] { return IsochoreSlope(38.127802329347325, 350); }, 16.129452545667377, Rel,
     1e-12},
};

TEST(H2ONaClCheckValues, ReproduceThePublishedValues)
{
    for (const CheckValue& c : kCheckValues) {
        const double got = c.compute();
        const double allowed = c.kind == Abs ? c.tolerance : c.tolerance * std::fabs(c.expected);
        EXPECT_NEAR(got, c.expected, allowed) << c.name;
    }
}

// The ice-melting salinity is the calculator's NaCl-H2O branch, not a copy.
TEST(H2ONaClCheckValues, IceSalinityIsTheNaClH2OBranch)
{
    for (double tm : {0.0, -0.5, -10.0, -21.2})
        EXPECT_EQ(SalinityFromTmIce(tm), NaClH2OSalinity(tm)) << tm;
}

// The pressure equations meet where Th moves from one to the next.
TEST(H2ONaClContinuity, PressureAtTheEquationSplits)
{
    // Each split is checked where it lies below Tc: from 300 degrees C at
    // any salinity, from 484 above about 11 wt.%.
    struct Split {
        int below, above;
        double th, tolerance;
        std::initializer_list<double> salinities;
    };
    const Split splits[] = {{1, 2, kPressureEq2Th, 0.002, {0.0, 5.0, 10.0, 20.0, 30.0}},
                            {2, 3, kPressureEq3Th, 0.0025, {15.0, 20.0, 30.0, 40.0}}};
    for (const Split& split : splits) {
        for (double s : split.salinities) {
            const double lower = PressureAtThByEquation(split.below, s, split.th);
            const double upper = PressureAtThByEquation(split.above, s, split.th);
            EXPECT_NEAR(upper / lower, 1.0, split.tolerance) << split.th << " S " << s;
            // PressureAtTh takes the upper equation from the split on.
            EXPECT_EQ(PressureAtTh(s, split.th), upper);
            EXPECT_EQ(PressureAtTh(s, std::nextafter(split.th, 0.0)),
                      PressureAtThByEquation(split.below, s, std::nextafter(split.th, 0.0)));
        }
    }
}

TEST(H2ONaClSlope, DerivativeOfTheHaliteSalinity)
{
    for (double t : {0.1, 100.0, 300.0, 700.0}) {
        const double h = 1e-3;
        const double numeric = (SalinityFromTmHalite(t + h) - SalinityFromTmHalite(t - h)) / (2 * h);
        EXPECT_NEAR(SalinitySlopeTmHalite(t), numeric, 1e-7) << t;
    }
}

}  // namespace
