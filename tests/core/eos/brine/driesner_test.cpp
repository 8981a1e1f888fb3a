// The H2O-NaCl brine against check values computed on IAPWS-95 water by an
// independent implementation of the same papers: the phase relations of
// Driesner & Heinrich (2007) and the liquid densities of Driesner (2007),
// each at 1e-7 relative; the pure-water limit, exact; and the properties
// the isochore solves rest on: the density is continuous where the volume
// equation changes and rises with pressure.
#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/eos/water/iapws95.h"

namespace {

using namespace quenwell::eos::brine;
namespace iapws95 = quenwell::eos::iapws95;

constexpr double kKelvin = 273.15;

void ExpectRelative(double got, double expected, double rel, const char* what)
{
    EXPECT_NEAR(got, expected, rel * std::fabs(expected)) << what;
}

// Within rel of a value printed with few digits, or within half a unit of
// its last digit where that is wider.
void ExpectPrinted(double got, const char* printed, double rel, const char* what)
{
    const double value = std::strtod(printed, nullptr);
    const char* point = std::strchr(printed, '.');
    const char* e = std::strpbrk(printed, "eE");
    const char* digitsEnd = e ? e : printed + std::strlen(printed);
    const int decimals = point ? static_cast<int>(digitsEnd - point - 1) : 0;
    const int exponent = e ? std::atoi(e + 1) : 0;
    const double halfUnit = 0.5 * std::pow(10.0, exponent - decimals);
    EXPECT_NEAR(got, value, std::fmax(rel * std::fabs(value), halfUnit)) << what << " " << printed;
}

TEST(DriesnerHeinrich2007, CheckValues)
{
    const LiquidBranch at150 = LiquidBranchAt(150.0);
    const LiquidBranch at300 = LiquidBranchAt(300.0);
    const struct {
        const char* what;
        double got;
        const char* expected;
    } cases[] = {
        {"Pc(374)", CriticalPressure(374.0), "220.6058"},
        {"Pc(500)", CriticalPressure(500.0), "581.0101"},
        {"Pc(600)", CriticalPressure(600.0), "916.6756"},
        {"xc(374)", CriticalComposition(374.0), "1.925758e-6"},
        {"xc(500)", CriticalComposition(500.0), "4.570045e-2"},
        {"xc(800)", CriticalComposition(800.0), "0.1169455"},
        {"x_sat(10, 500)", HaliteLiquidus(10.0, 500.0), "0.1006877"},
        {"x_sat(300, 500)", HaliteLiquidus(300.0, 500.0), "0.1578954"},
        {"x_sat(600, 500)", HaliteLiquidus(600.0, 500.0), "0.4685092"},
        {"P_VLH(400)", VlhPressure(400.0), "176.1260"},
        {"x_VLH(400)", VlhLiquid(400.0), "0.2154955"},
        {"P_VLH(600)", VlhPressure(600.0), "389.8861"},
        {"x_VLH(600)", VlhLiquid(600.0), "0.4703249"},
        {"x_liq(150, 4.731357)", LiquidComposition(at150, 4.731357), "2.9946031e-3"},
        {"x_liq(300, 60.47119)", LiquidComposition(at300, 60.47119), "0.15732064"},
        {"x_liq(300, 76.19851)", LiquidComposition(at300, 76.19851), "0.065870522"},
        {"x_liq(400, 260.0932)", LiquidComposition(LiquidBranchAt(400.0), 260.0932), "0.046314294"},
        {"x_liq(600, 500)", LiquidComposition(LiquidBranchAt(600.0), 500.0), "0.36981821"},
    };
    for (const auto& c : cases)
        ExpectPrinted(c.got, c.expected, 1e-7, c.what);
}

// The parabola of the critical pressure above 500 C starts with the value
// and slope of the curve below; the VLH curve ends at NaCl's triple point
// and peaks where the volume's hypersaline branch starts.
TEST(DriesnerHeinrich2007, CurvesMeetWhereTheyChange)
{
    const double h = 1e-4;
    EXPECT_NEAR(CriticalPressure(std::nextafter(500.0, 501.0)), CriticalPressure(500.0), 1e-8);
    EXPECT_NEAR((CriticalPressure(500.0 + h) - CriticalPressure(500.0)) / h,
                (CriticalPressure(500.0) - CriticalPressure(500.0 - h)) / h, 1e-3);
    // The critical composition's two polynomials, as published, meet to 7e-6.
    EXPECT_NEAR(CriticalComposition(std::nextafter(600.0, 601.0)), CriticalComposition(600.0),
                7e-6);
    EXPECT_NEAR(VlhPressure(kNaClTripleT), kNaClTripleP, 1e-9);
    EXPECT_NEAR(VlhPressure(kVlhMaximumT), kVlhMaximumP, 1e-3);
    EXPECT_LT(VlhPressure(kVlhMaximumT - 0.1), VlhPressure(kVlhMaximumT));
    EXPECT_LT(VlhPressure(kVlhMaximumT + 0.1), VlhPressure(kVlhMaximumT));
    EXPECT_NEAR(HaliteLiquidus(HaliteMeltingTemperature(100.0), 100.0), 1.0, 1e-14);
}

// The liquid branch from halite saturation to water's boiling (or the
// critical curve): x falls with pressure, and the branch moves smoothly
// with temperature through water's critical point, where IAPWS-95's and
// the critical curve's (IAPS-84) differ.
TEST(DriesnerHeinrich2007, LiquidBranchIsMonotonicAndContinuous)
{
    for (double t = 1.0; t <= 1000.0; t += t < 370.0 ? 23.0 : t < 395.0 ? 0.01 : 37.0) {
        const LiquidBranch b = LiquidBranchAt(t);
        double last = b.xLow * (1.0 + 1e-12);
        for (int i = 0; i <= 20; ++i) {
            const double p = b.pLow + (b.pHigh - b.pLow) * i / 20.0;
            const double x = LiquidComposition(b, p);
            EXPECT_LT(x, last) << "T " << t << " P " << p;
            last = x;
        }
        EXPECT_NEAR(LiquidComposition(b, b.pLow), b.xLow, 1e-12) << t;
        EXPECT_NEAR(LiquidComposition(b, b.pHigh), b.xc > 0.0 ? b.xc : 0.0, 1e-12) << t;
        const double x = 0.5 * b.xLow;
        EXPECT_NEAR(LiquidComposition(b, BubblePressure(b, x)), x, 1e-14) << t;
    }
    // Through IAPWS-95's Tc (373.946) and the critical curve's (373.976).
    for (double t = 373.90; t < 374.0; t += 0.001) {
        const double step = 1e-4;
        const double x = 1e-3;
        const double p0 = BubblePressure(LiquidBranchAt(t), x);
        const double p1 = BubblePressure(LiquidBranchAt(t + step), x);
        EXPECT_GT(p1, p0) << t;
        EXPECT_LT(p1 - p0, 10.0 * step) << t;
    }
}

// The vapour branch meets the liquid at the critical point and is poorer in
// NaCl below it, on either side of NaCl's melting point.
TEST(DriesnerHeinrich2007, VapourBranchBelowTheLiquid)
{
    for (double t : {200.0, 380.0, 450.0, 700.0, 850.0, 1000.0}) {
        const LiquidBranch b = LiquidBranchAt(t);
        if (t >= kCriticalCurveTc) {
            EXPECT_NEAR(VapourComposition(b, t, b.pc), b.xc, 1e-12 * b.xc) << t;
        }
        for (int i = 1; i < 10; ++i) {
            const double p = b.pLow + (b.pHigh - b.pLow) * i / 10.0;
            const double vapour = VapourComposition(b, t, p);
            EXPECT_GT(vapour, 0.0) << t << " " << p;
            EXPECT_LT(vapour, LiquidComposition(b, p)) << t << " " << p;
        }
    }
}

TEST(DriesnerHeinrich2007, CriticalTemperatureInvertsTheCriticalComposition)
{
    EXPECT_DOUBLE_EQ(CriticalTemperatureOf(0.0), iapws95::kTc - kKelvin);
    for (double t : {374.0, 380.0, 450.0, 599.0, 601.0, 800.0, 999.0})
        EXPECT_NEAR(CriticalTemperatureOf(CriticalComposition(t)), t, 1e-9) << t;
    EXPECT_TRUE(std::isnan(CriticalTemperatureOf(CriticalComposition(1000.0) * 1.01)));
}

struct DensityCase {
    double t, p, w;
    const char* x;
    double tStar, rho;
};

// Driesner (2007) Eq. 7 on IAPWS-95 water, kg/m3.
const DensityCase kDensities[] = {
    {25, 1, 0, "0", 25, 997.047039},
    {25, 1, 0.10, "0.03311568707", 31.46019, 1069.157681},
    {25, 1, 0.20, "0.07154857082", 51.50767, 1145.877511},
    {25, 10, 0, "0", 25, 997.452667},
    {50, 5000, 0.15, "0.05159052899", 124.88787, 1224.566938},
    {100, 500, 0.10, "0.03311568707", 107.50081, 1047.640940},
    {100, 1000, 0.20, "0.07154857082", 128.79387, 1137.875293},
    {150, 50, 0.25, "0.09317589374", 151.61617, 1110.013279},
    {200, 1000, 0.20, "0.07154857082", 201.34715, 1070.679329},
    {250, 2000, 0, "0", 250, 927.348922},
    {300, 200, 0.05, "0.01596463057", 285.44672, 788.566164},
    {300, 500, 0.10, "0.03311568707", 277.15285, 868.349781},
    {300, 3000, 0.30, "0.1166910650", 330.01043, 1144.382900},
    {350, 300, 0.25, "0.09317589374", 290.71187, 926.428192},
    {400, 500, 0.15, "0.05159052899", 348.34634, 777.016422},
    {450, 1000, 0.05, "0.01596463057", 427.17415, 674.592775},
    {500, 2000, 0.25, "0.09317589374", 432.19475, 919.718673},
    {600, 5000, 0.30, "0.1166910650", 605.44737, 1016.773884},
    // A near-critical liquid on the L + V curve; the critical point at 600.
    {400, 281.0849, -1, "6.832051e-3", -1, 433.000812},
    {600, 916.6756, -1, "0.0777761", -1, 624.908667},
};

TEST(Driesner2007, DensitiesOnIapws95)
{
    for (const DensityCase& c : kDensities) {
        const std::string what = std::to_string(c.t) + " C, " + std::to_string(c.p) + " bar";
        if (c.w >= 0.0)
            ExpectPrinted(MoleFraction(c.w), c.x, 1e-10, what.c_str());
        const double x = std::strtod(c.x, nullptr);
        if (c.tStar >= 0.0) {
            EXPECT_NEAR(ScaledTemperatureAt(c.t, c.p, x).t, c.tStar, 5e-6) << what;
        }
        EXPECT_EQ(VolumeEquationAt(c.t, c.p, x), VolumeEquation::Eq7) << what;
        ExpectRelative(LiquidDensity(c.t, c.p, x), c.rho, 1e-7, what.c_str());
        ExpectRelative(LiquidDensityWithDerivatives(c.t, c.p, x).rho, c.rho, 1e-7,
                       what.c_str());
    }
    // The scaled temperatures D07 draws (its Fig. 2): 10 wt.% at 1000 bar.
    EXPECT_NEAR(ScaledTemperatureAt(600.0, 1000.0, MoleFraction(0.10)).t, 536.58, 0.01);
    EXPECT_NEAR(ScaledTemperatureAt(400.0, 1000.0, MoleFraction(0.10)).t, 366.55, 0.01);
}

// At x = 0 the brine is IAPWS-95's stable liquid or fluid, bit for bit,
// wherever water is one.
TEST(Driesner2007, PureWaterIsIapws95Exactly)
{
    for (double t = 0.5; t <= 1000.0; t += 24.5)
        for (double p : {1.0, 10.0, 100.0, 220.0, 221.0, 500.0, 1000.0, 2500.0, 5000.0}) {
            if (p < iapws95::kPc * 10.0 && t + kKelvin >= iapws95::SaturationTemperature(p / 10.0))
                continue;
            const double water = iapws95::Density(t + kKelvin, p / 10.0);
            EXPECT_EQ(LiquidDensity(t, p, 0.0), water) << t << " C " << p << " bar";
            EXPECT_EQ(LiquidDensityWithDerivatives(t, p, 0.0).rho, water);
            EXPECT_EQ(ScaledTemperatureAt(t, p, 0.0).t, t);
        }
}

// Where T*_V crosses water's boiling point Eq. 17 takes over from Eq. 7 and
// the density goes on without a step; the derivatives agree with
// differences of the density everywhere.
TEST(Driesner2007, DensityContinuousAcrossTheBoilingSwitch)
{
    for (double p : {1.0, 3.0, 10.0, 50.0, 150.0}) {
        for (double w : {0.05, 0.15, 0.30}) {
            const double x = MoleFraction(w);
            // T where T*_V reaches water's boiling point, by bisection.
            double lo = 0.0, hi = 1000.0;
            for (int i = 0; i < 80; ++i) {
                const double mid = 0.5 * (lo + hi);
                (VolumeEquationAt(mid, p, x) == VolumeEquation::Eq7 ? lo : hi) = mid;
            }
            ASSERT_EQ(VolumeEquationAt(lo, p, x), VolumeEquation::Eq7) << p << " " << w;
            ASSERT_EQ(VolumeEquationAt(hi, p, x), VolumeEquation::Eq17) << p << " " << w;
            const Density below = LiquidDensityWithDerivatives(lo, p, x);
            const Density above = LiquidDensityWithDerivatives(hi, p, x);
            ExpectRelative(above.rho, below.rho, 1e-8, "rho across the switch");
            ExpectRelative(above.dRhodT, below.dRhodT, 1e-4, "drho/dT across the switch");
        }
    }
}

TEST(Driesner2007, DerivativesMatchDifferences)
{
    for (double t : {20.0, 150.0, 180.0, 350.0, 500.0, 620.0, 900.0})
        for (double p : {2.0, 8.0, 100.0, 300.0, 1200.0, 4500.0})
            for (double w : {0.0, 0.1, 0.3, 0.5}) {
                const double x = MoleFraction(w);
                const Density d = LiquidDensityWithDerivatives(t, p, x);
                if (std::isnan(d.rho))
                    continue;
                // Differences small enough for the curvature at a few bar are
                // differences of nearly equal densities: to 1e-4.
                const double hp = 1e-4 * p, ht = 1e-3;
                const double dp =
                    (LiquidDensity(t, p + hp, x) - LiquidDensity(t, p - hp, x)) / (2 * hp);
                const double dt =
                    (LiquidDensity(t + ht, p, x) - LiquidDensity(t - ht, p, x)) / (2 * ht);
                EXPECT_NEAR(d.dRhodP, dp, 1e-4 * std::fabs(dp)) << t << " " << p << " " << w;
                EXPECT_NEAR(d.dRhodT, dt, 1e-4 * std::fabs(dt)) << t << " " << p << " " << w;
                EXPECT_EQ(d.equation, VolumeEquationAt(t, p, x));
            }
}

}  // namespace
