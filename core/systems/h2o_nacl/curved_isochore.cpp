/*
 * Builds the constant-density curve of an inclusion that homogenizes to liquid, and reads
 * pressures, temperatures and plot points off it. CurvedIsochoreOf classifies the composition with
 * RouteAt and stores start point, density and slope once; the later functions solve on that stored
 * density and take their first guesses from the start and slope. Failure travels as NaN, which the
 * range tests pass on and the point list turns into an empty result.
 */
#include "core/systems/h2o_nacl/curved_isochore.h"

#include <cmath>
#include <limits>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"

namespace quenwell {
namespace {

namespace brine = eos::brine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// IAPWS-95's critical temperature, degrees C.
constexpr double kWaterTc = eos::iapws95::kTc - 273.15;
// Both callers let only the Liquid route through, so t and x are already on the branch; x = 0
// takes pHigh directly.
double BubblePressureOf(double x, double t)
{
    const brine::LiquidBranch branch = brine::LiquidBranchAt(t);
    return x == 0.0 ? branch.pHigh : brine::BubblePressure(branch, x);
}

}  // namespace

double MoleFractionOfSalinity(double salinity) { return brine::MoleFraction(salinity / 100.0); }

HomogenizationRoute RouteAt(double x, double th)
{
    // Negated so that a NaN in x or th lands in Outside.
    if (!(th >= kLowestDriesnerTh && th <= brine::kHighestTemperature && x >= 0.0 &&
          x <= 1.0))
        return HomogenizationRoute::Outside;
    // From NaCl's triple point up the limit is 1, so only x = 1 still counts as Halite.
    const double xHalite = th < brine::kNaClTripleT ? brine::VlhLiquid(th) : 1.0;
    if (!(x < xHalite))
        return HomogenizationRoute::Halite;
    if (th < kWaterTc)
        return HomogenizationRoute::Liquid;
    // Between IAPWS-95's critical temperature and the critical curve's
    // start, the curve's composition is zero (LiquidBranchAt).
    return x > brine::CriticalComposition(th) ? HomogenizationRoute::Liquid
                                               : HomogenizationRoute::Critical;
}

CurvedIsochore CurvedIsochoreOf(double salinity, double th)
{
    CurvedIsochore c;
    c.x = MoleFractionOfSalinity(salinity);
    c.th = th;
    if (RouteAt(c.x, th) != HomogenizationRoute::Liquid) {
        c.ph = c.density = c.slope = kNaN;
        return c;
    }
    c.ph = BubblePressureOf(c.x, th);
    const brine::Density d = brine::LiquidDensityWithDerivatives(th, c.ph, c.x);
    c.density = d.rho;
    // At constant density dRhodT * dT + dRhodP * dP = 0; derivatives of -0.8 and 0.05 would give
    // 16 bar per degree.
    c.slope = -d.dRhodT / d.dRhodP;
    return c;
}

double CurvedIsochorePressure(const CurvedIsochore& c, double t)
{
    if (!(t >= c.th && t <= brine::kHighestTemperature))
        return kNaN;
    if (t == c.th)
        return c.ph;
    // The tangent at Th lies above the isochore, which bends down: a start
    // on the side where Newton's steps approach it monotonically.
    return brine::IsochorePressure(t, c.x, c.density, c.ph, c.ph + c.slope * (t - c.th));
}

double CurvedIsochoreTemperature(const CurvedIsochore& c, double p)
{
    if (!(p >= c.ph && p <= brine::kHighestPressure))
        return kNaN;
    if (p == c.ph)
        return c.th;
    // The tangent inverted: ph = 100, p = 900 and slope 16 start the solve 50 degrees above th.
    return brine::IsochoreTemperature(p, c.x, c.density, c.th, c.th + (p - c.ph) / c.slope);
}

std::vector<IsochorePoint> CurvedIsochorePoints(const CurvedIsochore& c, double tEnd, int count)
{
    std::vector<IsochorePoint> points;
    // fmin passes over a NaN tEnd, so the curve then runs to the model's highest temperature.
    const double end = std::fmin(tEnd, brine::kHighestTemperature);
    if (!(std::isfinite(c.density) && end > c.th && count > 0))
        return points;
    points.push_back({c.th, c.ph});
    for (int i = 1; i <= count; ++i) {
        // The last step takes end itself, free of rounding; th = 200, end = 600 and count = 4 give
        // 300, 400, 500, 600.
        const double t = i == count ? end : c.th + (end - c.th) * i / count;
        // Each point from the line through the two before it (the tangent
        // at Th for the first).
        const IsochorePoint& last = points.back();
        const double slope = points.size() < 2 ? c.slope
                                               : (last.p - points[points.size() - 2].p) /
                                                     (last.t - points[points.size() - 2].t);
        const double p =
            brine::IsochorePressure(t, c.x, c.density, c.ph, last.p + slope * (t - last.t));
        if (std::isnan(p)) {
            const double top = CurvedIsochoreTemperature(c, brine::kHighestPressure);
            // False for a NaN top too, so the list then simply stops at the last solved point.
            if (top > last.t)
                points.push_back({top, brine::kHighestPressure});
            break;
        }
        points.push_back({t, p});
    }
    return points;
}

double DriesnerBubblePressure(double salinity, double t)
{
    const double x = MoleFractionOfSalinity(salinity);
    return RouteAt(x, t) == HomogenizationRoute::Liquid ? BubblePressureOf(x, t) : kNaN;
}

CriticalPoint DriesnerCriticalPointOf(double salinity)
{
    const double x = MoleFractionOfSalinity(salinity);
    const double t = brine::CriticalTemperatureOf(x);
    if (x == 0.0)
        return {t, eos::iapws95::kPc * 10.0};
    // A NaN temperature is caught before the pressure call.
    return {t, std::isnan(t) ? kNaN : brine::CriticalPressure(t)};
}

}  // namespace quenwell
