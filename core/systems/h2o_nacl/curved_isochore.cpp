#include "core/systems/h2o_nacl/curved_isochore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"
#include "core/numeric/roots.h"

namespace quenwell {
namespace {

namespace brine = eos::brine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// IAPWS-95's critical temperature, degrees C.
constexpr double kWaterTc = eos::iapws95::kTc - 273.15;
/// An isochore point is solved to this relative step (the last Newton step
/// is quadratically smaller).
constexpr double kRelativeStep = 1e-11;

/// The root of an increasing function on [lo, hi] from x0, by Newton's
/// steps kept inside the bracket the signs seen so far leave; a step that
/// leaves it is replaced by bisection. fdf(x, df) returns f(x) and writes
/// f'(x). Neither end is evaluated unless a step would pass it; NaN when
/// the function has no root there (its sign at that end says so).
template <typename FDF>
double IncreasingRoot(FDF fdf, double lo, double hi, double x0)
{
    bool loSeen = false, hiSeen = false;
    double x = std::clamp(x0, lo, hi);
    for (int step = 0; step < numeric::kMaxRootSteps; ++step) {
        double df = 0.0;
        double f = fdf(x, df);
        if (f == 0.0)
            return x;
        if (f < 0.0) {
            lo = x;
            loSeen = true;
        } else if (f > 0.0) {
            hi = x;
            hiSeen = true;
        } else {
            return kNaN;
        }
        double next = x - f / df;
        if (!(next > lo && next < hi)) {
            // The end the step heads for must hold the other sign.
            const bool towardsHi = !(f > 0.0);
            if (towardsHi ? !hiSeen : !loSeen) {
                const double end = towardsHi ? hi : lo;
                f = fdf(end, df);
                if (towardsHi ? !(f >= 0.0) : !(f <= 0.0))
                    return kNaN;
                if (f == 0.0)
                    return end;
                (towardsHi ? hiSeen : loSeen) = true;
                next = end - f / df;
                if (!(next > lo && next < hi))
                    next = 0.5 * (lo + hi);
            } else {
                next = 0.5 * (lo + hi);
            }
        }
        if (std::fabs(next - x) <= kRelativeStep * std::fabs(next))
            return next;
        x = next;
    }
    return x;
}

double BubblePressureOf(double x, double t)
{
    const brine::LiquidBranch branch = brine::LiquidBranchAt(t);
    return x == 0.0 ? branch.pHigh : brine::BubblePressure(branch, x);
}

}  // namespace

double MoleFractionOfSalinity(double salinity) { return brine::MoleFraction(salinity / 100.0); }

HomogenizationRoute RouteAt(double x, double th)
{
    if (!(th >= brine::kLowestTemperature && th <= brine::kHighestTemperature && x >= 0.0 &&
          x <= 1.0))
        return HomogenizationRoute::Outside;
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
    c.slope = -d.dRhodT / d.dRhodP;
    return c;
}

double CurvedIsochorePressure(const CurvedIsochore& c, double t)
{
    if (!(t >= c.th && t <= brine::kHighestTemperature))
        return kNaN;
    if (t == c.th)
        return c.ph;
    // The density rises with the pressure; the straight line of the slope at
    // Th lies above the isochore, which bends down.
    const auto f = [&c, t](double p, double& df) {
        const brine::Density d = brine::LiquidDensityWithDerivatives(t, p, c.x);
        df = d.dRhodP;
        return d.rho - c.density;
    };
    return IncreasingRoot(f, c.ph, brine::kHighestPressure, c.ph + c.slope * (t - c.th));
}

double CurvedIsochoreTemperature(const CurvedIsochore& c, double p)
{
    if (!(p >= c.ph && p <= brine::kHighestPressure))
        return kNaN;
    if (p == c.ph)
        return c.th;
    // At constant pressure the density falls as the temperature rises.
    const auto f = [&c, p](double t, double& df) {
        const brine::Density d = brine::LiquidDensityWithDerivatives(t, p, c.x);
        df = -d.dRhodT;
        return c.density - d.rho;
    };
    return IncreasingRoot(f, c.th, brine::kHighestTemperature, c.th + (p - c.ph) / c.slope);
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
    return {t, std::isnan(t) ? kNaN : brine::CriticalPressure(t)};
}

}  // namespace quenwell
