// The inclusion step on the Driesner model against check values computed on
// IAPWS-95 water by an independent implementation of Driesner & Heinrich
// (2007) and Driesner (2007): the bubble-point pressure, the bulk density
// and the curved isochore, below water's critical temperature (on Eq. 7,
// and on Eq. 17 where Ph is below 1 bar) and above it; and the properties
// every isochore must have: continuous and rising, its slope the tangent,
// and the trapping temperature at the trapping pressure at a temperature
// that temperature again.
#include "core/systems/h2o_nacl/curved_isochore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"
#include "core/systems/h2o_nacl/heating.h"

namespace {

using namespace quenwell;

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

struct IsochoreCase {
    double salinity, th;
    double ph, density;
    double dt[3];  ///< degrees above Th of the isochore points
    double p[3];   ///< bar; NaN where not given
};

// Below water's critical temperature, Ph > 1 bar: Eq. 7 throughout.
const IsochoreCase kEq7Cases[] = {
    {0, 100, 1.014179967, 958.349052, {50, 100, 200}, {846.1000, 1791.3584, 3796.7715}},
    {0, 200, 15.549279, 864.658102, {50, 100, 200}, {809.8030, 1621.2811, 3253.2549}},
    {0, 300, 85.879049, 712.135639, {50, 100, 200}, {607.7609, 1141.3216, 2215.0034}},
    {0, 350, 165.294151, 574.706518, {50, 100, 200}, {492.6684, 837.1299, 1541.5673}},
    {5, 200, 15.064309, 904.526735, {50, 100, 200}, {816.5868, 1642.3653, 3348.7913}},
    {5, 300, 83.727463, 770.756814, {50, 100, 200}, {644.1455, 1217.2711, 2387.2176}},
    {5, 350, 160.648901, 673.295269, {50, 100, 200}, {569.2022, 992.6485, 1861.3243}},
    {10, 200, 14.518479, 943.988885, {50, 100, 200}, {826.7193, 1665.3962, 3445.7975}},
    {10, 300, 81.263816, 822.371186, {50, 100, 200}, {669.3027, 1270.4453, 2517.2459}},
    {10, 350, 155.346127, 740.912640, {50, 100, 200}, {608.6996, 1076.2560, 2043.6122}},
    {15, 200, 13.902140, 984.053628, {50, 100, 200}, {843.5988, 1698.1391, 3563.5475}},
    {15, 300, 78.458662, 871.173094, {50, 100, 200}, {690.6955, 1315.1909, 2632.7136}},
    {15, 350, 149.494983, 799.106305, {50, 100, 200}, {635.4607, 1134.92005, 2179.7278}},
    {20, 200, 13.203740, 1025.325375, {50, 100, 200}, {870.1156, 1747.0165, 3721.9516}},
    {20, 300, 75.280231, 919.120538, {50, 100, 200}, {712.5976, 1359.7558, 2751.0815}},
    {20, 350, 143.161699, 853.414647, {50, 100, 200}, {657.0810, 1183.2098, 2298.1931}},
    {25, 200, 12.409363, 1068.250162, {50, 100, 200}, {910.2705, 1820.1761, 3950.4848}},
    {25, 300, 71.694216, 967.355651, {50, 100, 200}, {738.5588, 1410.8972, 2888.7686}},
    {25, 350, 136.383268, 906.310490, {50, 100, 200}, {677.9544, 1229.4588, 2416.3776}},
    // Above water's critical temperature, on the critical curve's branch.
    {10, 400, 267.5656937, 644.642344204, {50, 100, 0}, {598.9610569, 943.5621362, NAN}},
    {10, 430, 352.5140469, 588.743782584, {20, 70, 0}, {462.3349906, 745.8046171, NAN}},
    {15, 400, 257.1268013, 717.97627756, {50, 100, 0}, {630.2057427, 1016.841533, NAN}},
    {20, 400, 246.0915853, 781.309120298, {50, 100, 0}, {650.8983049, 1069.190348, NAN}},
    {20, 430, 326.3164712, 739.031981608, {20, 70, 0}, {466.2327077, 825.3441389, NAN}},
    {25, 430, 311.3248641, 801.411804178, {20, 70, 0}, {462.0928756, 847.4670084, NAN}},
};

// Th = 100 C brines: Ph below 1 bar, the density from Eq. 17 (log10).
const IsochoreCase kEq17Cases[] = {
    {5, 100, 0.97925171, 992.229692, {50, 100, 200}, {842.1659, 1787.5930, 3859.1996}},
    {10, 100, 0.94098000, 1027.501820, {50, 100, 200}, {853.4889, 1806.0566, 3958.3944}},
    {15, 100, 0.89888808, 1064.404120, {50, 100, 200}, {878.1645, 1847.8122, 4109.7203}},
    {20, 100, 0.85240771, 1103.015940, {50, 100, 200}, {913.4758, 1913.0228, 4333.2813}},
    {25, 100, 0.80085679, 1143.501210, {50, 100, 200}, {961.3626, 2008.2865, 4674.3401}},
};

// The largest relative deviation seen, per quantity, for the report.
struct Worst {
    double ph = 0, density = 0, p = 0;
};

void CheckIsochores(const IsochoreCase* begin, const IsochoreCase* end, double densityTol,
                    double pTol, Worst& worst)
{
    for (const IsochoreCase* c = begin; c != end; ++c) {
        const CurvedIsochore iso = CurvedIsochoreOf(c->salinity, c->th);
        const double dPh = std::fabs(iso.ph / c->ph - 1.0);
        const double dRho = std::fabs(iso.density / c->density - 1.0);
        EXPECT_LT(dPh, 1e-7) << c->salinity << " wt.% Th " << c->th;
        EXPECT_LT(dRho, densityTol) << c->salinity << " wt.% Th " << c->th;
        worst.ph = std::fmax(worst.ph, dPh);
        worst.density = std::fmax(worst.density, dRho);
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(c->p[i]))
                continue;
            const double p = CurvedIsochorePressure(iso, c->th + c->dt[i]);
            const double d = std::fabs(p / c->p[i] - 1.0);
            EXPECT_LT(d, pTol) << c->salinity << " wt.% Th " << c->th << " T " << c->th + c->dt[i];
            worst.p = std::fmax(worst.p, d);
        }
    }
}

TEST(CurvedIsochore, CheckValues)
{
    Worst eq7, eq17;
    CheckIsochores(std::begin(kEq7Cases), std::end(kEq7Cases), 1e-7, 1e-6, eq7);
    CheckIsochores(std::begin(kEq17Cases), std::end(kEq17Cases), 1e-6, 1e-5, eq17);
    RecordProperty("eq7_largest_ph", std::to_string(eq7.ph));
    RecordProperty("eq7_largest_density", std::to_string(eq7.density));
    RecordProperty("eq7_largest_isochore_p", std::to_string(eq7.p));
    RecordProperty("eq17_largest_ph", std::to_string(eq17.ph));
    RecordProperty("eq17_largest_density", std::to_string(eq17.density));
    RecordProperty("eq17_largest_isochore_p", std::to_string(eq17.p));
}

struct Inclusion {
    double salinity, th;
};

// Low and high Th and salinity, Eq. 17 at Th (150 C, 25 wt.%), near water's
// critical point, above it, hypersaline liquids at high Th, one on Eq. 18
// at Th (85 wt.%, 700 C, Ph 349 bar).
const Inclusion kInclusions[] = {
    {0, 20},   {0, 150},  {0, 300},   {0, 373.9}, {3, 250},    {10, 100},  {10, 373.95},
    {10, 420}, {25, 150}, {25, 340},  {25, 450},  {0.5, 374.5}, {40, 500}, {45, 650}, {85, 700},
};

// Along the isochore from Th: the pressure rises without a step (its value
// halfway through each 2 K is close to the mean of the ends'), the brine's
// density there is the inclusion's, and the first step leaves Th along the
// slope. Where Eq. 17 holds at Th (10 wt.% at 100 C, 25 wt.% at 150 C) the
// isochore steepens fast: from 5 to 20 bar/K within 0.1 K at 10 wt.%. And
// below about 10 bar the density of a concentrated brine falls slightly
// with pressure in places (25 wt.% at 100-200 C, by 2e-5 at most: the sqrt(P)
// terms of T*_V), where the isochore turns back on itself within a few mK;
// the smoothness is asked for from 10 bar.
TEST(CurvedIsochore, ContinuousAndRising)
{
    for (const Inclusion& in : kInclusions) {
        SCOPED_TRACE(testing::Message() << in.salinity << " wt.% Th " << in.th);
        const CurvedIsochore iso = CurvedIsochoreOf(in.salinity, in.th);
        ASSERT_TRUE(std::isfinite(iso.density) && iso.slope > 0.0);
        const double h = 1e-6;
        EXPECT_NEAR((CurvedIsochorePressure(iso, in.th + h) - iso.ph) / h, iso.slope,
                    2e-3 * iso.slope);
        double last = iso.ph;
        for (double t = in.th + 2.0; t <= eos::brine::kHighestTemperature; t += 2.0) {
            const double p = CurvedIsochorePressure(iso, t);
            if (std::isnan(p)) {
                // Only once the isochore has left the model's pressures.
                EXPECT_LT(eos::brine::LiquidDensity(t, eos::brine::kHighestPressure, iso.x),
                          iso.density);
                break;
            }
            const double mid = CurvedIsochorePressure(iso, t - 1.0);
            EXPECT_GT(p, mid) << t;
            EXPECT_GT(mid, last) << t;
            if (last >= 10.0) {
                EXPECT_LT(std::fabs(mid - 0.5 * (last + p)), 0.1 * (p - last)) << t;
            }
            EXPECT_NEAR(eos::brine::LiquidDensity(t, p, iso.x), iso.density, 1e-9 * iso.density)
                << t;
            last = p;
        }
    }
}

// Pure water: Ph is IAPWS-95's vapour pressure, the density its saturated
// liquid's and the isochore its pressure at that density, exactly.
TEST(CurvedIsochore, PureWaterIsIapws95s)
{
    for (double th : {0.01, 25.0, 100.0, 200.0, 300.0, 370.0, 373.9}) {
        SCOPED_TRACE(testing::Message() << "Th " << th);
        const eos::iapws95::Saturation sat =
            eos::iapws95::SaturationAt(std::fmax(th + 273.15, eos::iapws95::kTt));
        const CurvedIsochore iso = CurvedIsochoreOf(0.0, th);
        EXPECT_EQ(iso.ph, sat.p * 10.0);
        EXPECT_NEAR(iso.density, sat.rhoL, 1e-10 * sat.rhoL);
        for (double t : {th + 1.0, th + 50.0, th + 300.0}) {
            const double p = CurvedIsochorePressure(iso, t);
            if (!std::isnan(p)) {
                EXPECT_EQ(p, eos::iapws95::StateAt(iso.density, t + 273.15).p * 10.0) << t;
            }
        }
    }
}

// Th typed as 0.01, water's triple point, gets its density and Ph (273.15 +
// 0.01 rounds to below the triple point); below water's density maximum the
// isochore falls, and is withheld.
TEST(CurvedIsochore, ThAtWatersTriplePoint)
{
    HeatingInput in;
    in.salinity = 0.0;
    in.th = 0.01;
    const HeatingValues v = EvaluateHeating(in, HeatingModel::Driesner);
    ASSERT_TRUE(v.density && v.ph);
    EXPECT_TRUE(std::isfinite(*v.density) && std::isfinite(*v.ph));
    EXPECT_TRUE(v.notes.has(HeatingRule::IsochoreFalls));
}

// The diagram's points are the isochore's, up to where it reaches 5 kbar.
TEST(CurvedIsochore, PointsForTheDiagram)
{
    for (const Inclusion& in : kInclusions) {
        SCOPED_TRACE(testing::Message() << in.salinity << " wt.% Th " << in.th);
        const CurvedIsochore iso = CurvedIsochoreOf(in.salinity, in.th);
        const std::vector<IsochorePoint> points = CurvedIsochorePoints(iso, in.th + 400.0, 40);
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front().t, in.th);
        EXPECT_EQ(points.front().p, iso.ph);
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_GT(points[i].t, points[i - 1].t);
            if (points[i].p < eos::brine::kHighestPressure) {
                EXPECT_NEAR(points[i].p, CurvedIsochorePressure(iso, points[i].t),
                            1e-9 * points[i].p);
            }
        }
        const IsochorePoint& last = points.back();
        if (points.size() < 41) {
            EXPECT_EQ(last.p, eos::brine::kHighestPressure);
        } else {
            EXPECT_EQ(last.t, std::fmin(in.th + 400.0, eos::brine::kHighestTemperature));
        }
    }
    EXPECT_TRUE(CurvedIsochorePoints(CurvedIsochoreOf(30.0, 100.0), 300.0, 10).empty());
}

// The trapping temperature at the pressure the isochore has at T is T,
// over a table of inclusions and a random sweep.
TEST(CurvedIsochore, PressureAtTThenTemperatureAtThatPressure)
{
    const auto roundTrip = [](double salinity, double th, double t) {
        const CurvedIsochore iso = CurvedIsochoreOf(salinity, th);
        const double p = CurvedIsochorePressure(iso, t);
        if (std::isnan(p))
            return;
        EXPECT_NEAR(CurvedIsochoreTemperature(iso, p), t, 1e-8 * t)
            << salinity << " wt.% Th " << th << " T " << t << " P " << p;
    };
    for (const Inclusion& in : kInclusions)
        for (double dt : {0.01, 1.0, 30.0, 150.0, 400.0})
            roundTrip(in.salinity, in.th, std::fmin(in.th + dt, eos::brine::kHighestTemperature));
    std::mt19937 random(20071);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        const double salinity = 30.0 * unit(random);
        const double x = MoleFractionOfSalinity(salinity);
        const double tc = std::fmin(eos::brine::CriticalTemperatureOf(x), 900.0);
        const double th = 1.0 + (tc - 1.0) * unit(random);
        if (RouteAt(x, th) != HomogenizationRoute::Liquid)
            continue;
        roundTrip(salinity, th, th + (eos::brine::kHighestTemperature - th) * unit(random));
    }
}

// Through water's critical temperature (IAPWS-95's 373.946 C and the
// critical curve's 373.976 C): the bubble-point pressure and the density
// move smoothly with Th, and the isochore exists.
TEST(CurvedIsochore, ThroughWatersCriticalPoint)
{
    for (double salinity : {0.5, 2.0, 10.0}) {
        const double tc = DriesnerCriticalPointOf(salinity).temperature;
        CurvedIsochore last = CurvedIsochoreOf(salinity, 373.9);
        for (double th = 373.91; th <= std::fmin(390.0, tc - 0.5); th += th < 374.1 ? 0.01 : 0.5) {
            SCOPED_TRACE(testing::Message() << salinity << " wt.% Th " << th);
            const CurvedIsochore iso = CurvedIsochoreOf(salinity, th);
            ASSERT_EQ(RouteAt(iso.x, th), HomogenizationRoute::Liquid);
            const double dt = th - last.th;
            EXPECT_GT(iso.ph, last.ph);
            EXPECT_LT(iso.ph - last.ph, 4.0 * dt);
            EXPECT_LT(iso.density, last.density);
            EXPECT_LT(last.density - iso.density, 60.0 * dt);
            EXPECT_TRUE(std::isfinite(CurvedIsochorePressure(iso, th + 20.0)));
            last = iso;
        }
    }
    // Pure water homogenizes to liquid up to its own critical temperature.
    EXPECT_EQ(RouteAt(0.0, 373.94), HomogenizationRoute::Liquid);
    EXPECT_EQ(RouteAt(0.0, 373.95), HomogenizationRoute::Critical);
}

// The routes that are not this step's: halite at Th, vapour or critical
// homogenization, outside the model.
TEST(CurvedIsochore, RoutesOtherThanToLiquid)
{
    const double xVlh = eos::brine::VlhLiquid(200.0);
    EXPECT_EQ(RouteAt(std::nextafter(xVlh, 0.0), 200.0), HomogenizationRoute::Liquid);
    EXPECT_EQ(RouteAt(xVlh, 200.0), HomogenizationRoute::Halite);
    const double xc = eos::brine::CriticalComposition(450.0);
    EXPECT_EQ(RouteAt(std::nextafter(xc, 1.0), 450.0), HomogenizationRoute::Liquid);
    EXPECT_EQ(RouteAt(xc, 450.0), HomogenizationRoute::Critical);
    for (auto [x, th] : {std::pair{0.1, -0.1}, std::pair{0.1, 1000.1}, std::pair{-1e-9, 200.0},
                         std::pair{kNoNumber, 200.0}, std::pair{0.1, kNoNumber}})
        EXPECT_EQ(RouteAt(x, th), HomogenizationRoute::Outside) << x << " " << th;
    EXPECT_TRUE(std::isnan(CurvedIsochoreOf(30.0, 100.0).density));
    EXPECT_TRUE(std::isnan(DriesnerBubblePressure(1.0, 450.0)));
    const CriticalPoint c = DriesnerCriticalPointOf(10.0);
    EXPECT_NEAR(eos::brine::CriticalComposition(c.temperature), MoleFractionOfSalinity(10.0),
                1e-12);
    EXPECT_EQ(c.pressure, eos::brine::CriticalPressure(c.temperature));
    EXPECT_NEAR(DriesnerBubblePressure(10.0, std::nextafter(c.temperature, 0.0)), c.pressure,
                1e-6 * c.pressure);
}

}  // namespace
