// Homogenization by halite dissolution on the Driesner model against check
// values from an independent implementation of the same route (Driesner &
// Heinrich 2007 liquidus and VLH curve, Driesner 2007 volumes, IAPWS-95
// water): halite's density, P_m, the bulk composition, density and halite
// fraction, the isochore above Tm-halite, the limit Tm -> Th, the L + H
// path, and where P_m reaches 5000 bar; and that the path joins the
// isochore at Tm-halite.
#include "core/systems/h2o_nacl/halite_dissolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/systems/h2o_nacl/heating.h"

namespace {

using namespace quenwell;

// A check value printed to `unit` in its last digit agrees within rel of
// itself or half that digit, whichever is larger.
double Tolerance(double expected, double rel, double unit)
{
    return std::max(rel * std::fabs(expected), 0.5 * unit * 1.0001);
}

// The largest |deviation| / |expected| seen, for the report.
void Track(double& worst, double value, double expected)
{
    worst = std::max(worst, std::fabs(value - expected) / std::fabs(expected));
}

std::string Sci(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", v);
    return text;
}

TEST(HaliteDensity, Driesner2007Eqs2And3)
{
    struct {
        double t, p, rho, v;
    } const cases[] = {
        {25, 1, 2164.1989, 27.004449},         {200, 11.151719, 2117.4738, 27.600342},
        {300, 1887.127, 2106.5018, 27.744102}, {400, 1476.803, 2072.0518, 28.205376},
        {500, 1269.175, 2037.5379, 28.683148},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.t));
        EXPECT_NEAR(eos::brine::HaliteDensity(c.t, c.p), c.rho, 0.5e-4 * 1.0001);
        EXPECT_NEAR(eos::brine::HaliteMolarVolume(c.t, c.p), c.v, 0.5e-6 * 1.0001);
    }
}

struct MainCase {
    double th, tm;
    double pm, x, w, rho, haliteFraction, slope;
    double p50, p100;  ///< on the isochore at Tm + 50 and + 100; NaN above 5000 bar
};

const MainCase kMainCases[] = {
    {150, 160, 235.2543, 0.117349588, 30.13401, 1153.24361, 0.00341, 20.482, 1226.722, 2317.909},
    {150, 200, 982.8002, 0.126694129, 32.00237, 1167.57264, 0.01801, 20.281, 2058.966, 3338.341},
    {150, 250, 2026.6998, 0.141332181, 34.80953, 1189.78378, 0.04064, 23.884, 3365.726, NAN},
    {200, 210, 233.4115, 0.128170884, 32.29206, 1133.71186, 0.00415, 20.017, 1174.930, 2185.239},
    {200, 250, 931.9256, 0.140165100, 34.59087, 1151.88131, 0.02255, 19.074, 1932.851, 3104.988},
    {200, 300, 1887.1271, 0.159159824, 38.04484, 1180.30297, 0.05132, 22.120, 3121.554, 4753.005},
    {250, 260, 223.1510, 0.142520472, 35.03128, 1115.88443, 0.00527, 18.721, 1084.214, 1988.498},
    {250, 300, 844.4289, 0.158279258, 37.88952, 1139.41588, 0.02898, 17.351, 1744.746, 2781.378},
    {250, 350, 1684.5142, 0.183105550, 42.10170, 1175.96113, 0.06580, 19.816, 2782.399, 4225.157},
    {300, 310, 219.4051, 0.161905389, 38.52622, 1103.00938, 0.00684, 16.890, 986.386, 1778.262},
    {300, 350, 751.5907, 0.182750811, 42.04386, 1133.61939, 0.03768, 15.458, 1545.088, 2443.351},
    {300, 400, 1476.8027, 0.215099873, 47.06321, 1180.36020, 0.08478, 17.480, 2437.631, 3692.977},
    {350, 360, 234.6257, 0.188187102, 42.92318, 1099.39803, 0.00894, 14.792, 908.314, 1597.388},
    {350, 400, 681.8726, 0.215538424, 47.12788, 1138.81395, 0.04903, 13.699, 1379.254, 2158.946},
    {350, 450, 1320.4194, 0.257073914, 52.88714, 1197.62637, 0.10886, 15.602, 2175.035, 3298.224},
    {400, 410, 273.9198, 0.223364133, 48.26767, 1109.80557, 0.01169, 12.811, 867.216, 1474.482},
    {400, 450, 656.4905, 0.258599037, 53.08568, 1159.57744, 0.06354, 12.312, 1281.750, 1980.352},
    {400, 500, 1269.1753, 0.310484751, 59.36302, 1231.53762, 0.13850, 14.661, 2081.956, 3208.185},
    {450, 500, 688.2442, 0.313533446, 59.70518, 1198.95045, 0.08182, 11.496, 1276.613, 1948.980},
};

TEST(HaliteDissolution, MainTable)
{
    double worstPm = 0, worstX = 0, worstRho = 0, worstP = 0;
    for (const MainCase& c : kMainCases) {
        SCOPED_TRACE(std::to_string(c.th) + " -> " + std::to_string(c.tm));
        const HaliteDissolution h = HaliteDissolutionOf(c.th, c.tm);
        EXPECT_FALSE(h.aboveHighestPressure);
        EXPECT_NEAR(h.pm, c.pm, Tolerance(c.pm, 1e-7, 1e-4));
        EXPECT_NEAR(h.x, c.x, 1e-9);
        EXPECT_NEAR(h.salinity, c.w, 0.5e-5 * 1.0001);
        EXPECT_NEAR(h.density, c.rho, Tolerance(c.rho, 1e-8, 1e-5));
        EXPECT_NEAR(h.haliteFraction, c.haliteFraction, 0.5e-5 * 1.0001);
        // The slope column is the isochore's forward difference over
        // 0.01 degree; the tangent at Tm lies within 1e-4 of it.
        const CurvedIsochore isochore = IsochoreAboveTm(h);
        constexpr double kSlopeStep = 0.01;
        EXPECT_NEAR((CurvedIsochorePressure(isochore, c.tm + kSlopeStep) - h.pm) / kSlopeStep,
                    c.slope, 0.5e-3 * 1.0001);
        EXPECT_NEAR(h.slope, c.slope, 1e-4 * c.slope);
        const double p50 = CurvedIsochorePressure(isochore, c.tm + 50);
        const double p100 = CurvedIsochorePressure(isochore, c.tm + 100);
        EXPECT_NEAR(p50, c.p50, Tolerance(c.p50, 1e-6, 1e-3));
        if (std::isnan(c.p100))
            EXPECT_TRUE(std::isnan(p100)) << p100;
        else
            EXPECT_NEAR(p100, c.p100, Tolerance(c.p100, 1e-6, 1e-3));
        Track(worstPm, h.pm, c.pm);
        worstX = std::max(worstX, std::fabs(h.x - c.x));
        Track(worstRho, h.density, c.rho);
        Track(worstP, p50, c.p50);
        if (!std::isnan(c.p100))
            Track(worstP, p100, c.p100);
    }
    RecordProperty("largest_pm", Sci(worstPm));
    RecordProperty("largest_x_absolute", Sci(worstX));
    RecordProperty("largest_density", Sci(worstRho));
    RecordProperty("largest_isochore_p", Sci(worstP));
}

// Tm = Th + 1, and Th = 100 (the Th state below 1 bar, on Eq. 17 as
// written): P_m rises about 20 bar per degree above P_VLH(Th), while the
// halite and the change of composition stay small.
TEST(HaliteDissolution, NearTheLimitAndBelowOneBar)
{
    struct {
        double th, tm, pm, w;  ///< w NaN where not given
    } const cases[] = {
        {100, 101, 20.81088, NAN},   {150, 151, 49.25262, NAN},   {200, 201, 51.95314, NAN},
        {250, 251, 57.85879, NAN},   {300, 301, 80.15381, NAN},   {350, 351, 123.84344, NAN},
        {400, 401, 186.26017, NAN},  {450, 451, 259.19364, NAN},  {100, 150, 957.30883, 29.96512},
        {100, 200, 2038.23227, 32.24570}, {100, 250, 3480.45963, 35.06169},
    };
    double worst = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.th) + " -> " + std::to_string(c.tm));
        const HaliteDissolution h = HaliteDissolutionOf(c.th, c.tm);
        EXPECT_NEAR(h.pm, c.pm, Tolerance(c.pm, 1e-7, 1e-5));
        Track(worst, h.pm, c.pm);
        if (std::isnan(c.w)) {
            EXPECT_LT((h.x - h.xLiquidTh) / (1.0 - h.xLiquidTh), 0.0014);
            EXPECT_LT(h.x - h.xLiquidTh, 1e-3);
        } else {
            EXPECT_NEAR(h.salinity, c.w, 0.5e-5 * 1.0001);
        }
    }
    // At Tm = Th nothing has changed.
    const HaliteDissolution h = HaliteDissolutionOf(300, 300);
    EXPECT_NEAR(h.pm, h.pTh, 1e-9 * h.pTh);
    EXPECT_NEAR(h.x, h.xLiquidTh, 1e-12);
    EXPECT_NEAR(h.haliteFraction, 0.0, 1e-12);
    RecordProperty("largest_pm", Sci(worst));
}

TEST(HaliteDissolution, LiquidHalitePath)
{
    const HaliteDissolution h = HaliteDissolutionOf(200, 300);
    EXPECT_NEAR(h.molarVolume, 20.714608, 0.5e-6 * 1.0001);
    struct {
        double t, p;
    } const path[] = {
        {200.5, 37.4452},  {210, 233.9095},  {225, 498.9062},    {250, 934.2751},
        {275, 1389.1510}, {290, 1680.9314}, {299.5, 1876.5499}, {300, 1887.1271},
    };
    double worst = 0;
    for (const auto& point : path) {
        const double p = LiquidHalitePathPressure(h, point.t);
        EXPECT_NEAR(p, point.p, Tolerance(point.p, 1e-7, 1e-4)) << point.t;
        Track(worst, p, point.p);
    }
    RecordProperty("largest_path_p", Sci(worst));

    const std::vector<IsochorePoint> points = LiquidHalitePathPoints(h, 4);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front().t, 200.0);
    EXPECT_EQ(points.front().p, h.pTh);
    EXPECT_EQ(points[2].t, 250.0);
    EXPECT_NEAR(points[2].p, 934.2751, 0.5e-4 * 1.0001);
    EXPECT_EQ(points.back().t, 300.0);
    EXPECT_EQ(points.back().p, h.pm);
    EXPECT_TRUE(std::isnan(LiquidHalitePathPressure(h, 199.0)));
    EXPECT_TRUE(std::isnan(LiquidHalitePathPressure(h, 301.0)));
}

// The path, solved afresh just below Tm, and the isochore just above it
// meet at (Tm, P_m), where the liquid alone has the bulk density.
TEST(HaliteDissolution, PathJoinsIsochoreAtTm)
{
    constexpr double kStep = 1e-3;  ///< degrees C
    for (const auto& [th, tm] : {std::pair{150.0, 250.0}, {200.0, 300.0}, {350.0, 450.0},
                                 {450.0, 500.0}}) {
        SCOPED_TRACE(std::to_string(th) + " -> " + std::to_string(tm));
        const HaliteDissolution h = HaliteDissolutionOf(th, tm);
        EXPECT_NEAR(eos::brine::LiquidDensity(tm, h.pm, h.x), h.density, 1e-11 * h.density);
        const double below = LiquidHalitePathPressure(h, tm - kStep);
        const double above = CurvedIsochorePressure(IsochoreAboveTm(h), tm + kStep);
        // Both slopes lie between 5 and 30 bar per degree.
        EXPECT_GT(h.pm - below, 5 * kStep);
        EXPECT_LT(h.pm - below, 30 * kStep);
        EXPECT_GT(above - h.pm, 5 * kStep);
        EXPECT_LT(above - h.pm, 30 * kStep);
        EXPECT_NEAR((above - h.pm) / kStep, h.slope, 0.01 * h.slope);
    }
}

// P_m reaches 5000 bar at these Tm (to 0.01 degree): just below, a value
// near the bound; just above, none.
TEST(HaliteDissolution, FiveKilobarBoundary)
{
    struct {
        double th, tm, w;
    } const cases[] = {
        {110, 292.79, 37.81}, {150, 332.82, 40.55}, {200, 386.76, 44.89},
        {250, 441.86, 50.13}, {300, 494.57, 55.81}, {350, 541.66, 61.29},
        {400, 581.32, 66.08}, {450, 613.91, 70.05}, {500, 642.04, 73.45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.th));
        const HaliteDissolution below = HaliteDissolutionOf(c.th, c.tm - 0.01);
        EXPECT_FALSE(below.aboveHighestPressure);
        EXPECT_GT(below.pm, 4990.0);
        EXPECT_LE(below.pm, 5000.0);
        EXPECT_NEAR(below.salinity, c.w, 0.01);
        const HaliteDissolution above = HaliteDissolutionOf(c.th, c.tm + 0.01);
        EXPECT_TRUE(above.aboveHighestPressure);
        EXPECT_TRUE(std::isnan(above.pm));
        EXPECT_TRUE(std::isnan(above.density));
        EXPECT_TRUE(LiquidHalitePathPoints(above, 4).empty());
    }
}

TEST(HaliteDissolution, OutsideItsRangeNoNumbers)
{
    for (const auto& [th, tm] : {std::pair{300.0, 299.0}, {-5.0, 100.0}, {500.0, 800.7},
                                 {NAN, 300.0}, {300.0, NAN}}) {
        const HaliteDissolution h = HaliteDissolutionOf(th, tm);
        EXPECT_TRUE(std::isnan(h.pm) && std::isnan(h.pTh) && std::isnan(h.density)) << th << " "
                                                                                     << tm;
        EXPECT_FALSE(h.aboveHighestPressure);
    }
}

// The heating step on the Driesner model takes this route where Tm-halite >
// Th: Ph is P_m, the density and salinity the bulk values, the trapping
// values on the isochore above Tm-halite, each row with its caution. The
// empirical set still withholds it all.
TEST(HaliteDissolution, HeatingStep)
{
    HeatingInput in;
    in.salinity = 38.16;  // the vapour-saturated value at Tm-halite: replaced
    in.th = 200;
    in.tmHalite = 300;
    in.trapT = 350;
    in.trapP = 3121.554;
    const HeatingValues v = EvaluateHeating(in, HeatingModel::Driesner);
    ASSERT_TRUE(v.ph && v.density && v.salinity && v.slope && v.trapP && v.trapT);
    EXPECT_NEAR(*v.ph, 1887.1271, 0.5e-4 * 1.0001);
    EXPECT_NEAR(*v.density, 1.18030297, 0.5e-8 * 1.0001);
    EXPECT_NEAR(*v.salinity, 38.04484, 0.5e-5 * 1.0001);
    EXPECT_NEAR(*v.trapP, 3121.554, 0.5e-3 * 1.0001);
    EXPECT_NEAR(*v.trapT, 350, 1e-4);  // 3121.554 bar is rounded to 0.5e-3 bar
    EXPECT_TRUE(v.notes.has(HeatingRule::HaliteDissolution));
    EXPECT_FALSE(v.notes.has(HeatingRule::HaliteDissolutionBelowBar));
    EXPECT_FALSE(v.notes.has(HeatingRule::HaliteNotBelowTh));

    in.th = 100;
    in.tmHalite = 150;
    const HeatingValues low = EvaluateHeating(in, HeatingModel::Driesner);
    ASSERT_TRUE(low.ph);
    EXPECT_NEAR(*low.ph, 957.30883, 0.5e-5 * 1.0001);
    EXPECT_TRUE(low.notes.has(HeatingRule::HaliteDissolutionBelowBar));
    EXPECT_TRUE(low.notes.has(HeatingRule::HaliteDissolution));

    const HeatingValues bodnar = EvaluateHeating(in, HeatingModel::Bodnar);
    EXPECT_FALSE(bodnar.ph || bodnar.density || bodnar.salinity || bodnar.slope);
    EXPECT_TRUE(bodnar.notes.has(HeatingRule::HaliteNotBelowTh));
}

}  // namespace
