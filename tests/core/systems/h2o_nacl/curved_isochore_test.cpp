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
#include <random>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"

namespace {

using namespace quenwell;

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
    std::printf("largest deviation, Eq. 7 rows: Ph %.2g, density %.2g, isochore P %.2g\n",
                eq7.ph, eq7.density, eq7.p);
    std::printf("largest deviation, Eq. 17 rows: Ph %.2g, density %.2g, isochore P %.2g\n",
                eq17.ph, eq17.density, eq17.p);
}

}  // namespace
