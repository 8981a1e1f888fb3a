#include "core/systems/h2o_nacl/halite_dissolution.h"

#include <cmath>
#include <limits>

#include "core/eos/brine/driesner2007.h"
#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/numeric/roots.h"

namespace quenwell {
namespace {

namespace brine = eos::brine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The share of the moles held in halite when liquid of composition xLiquid
// and halite make up the bulk composition x.
double HaliteShare(double x, double xLiquid) { return (x - xLiquid) / (1.0 - xLiquid); }

// The molar volume of bulk composition x as halite-saturated liquid of
// composition xLiquid and molar volume vLiquid beside halite of molar
// volume vHalite.
double TwoPhaseVolume(double x, double xLiquid, double vLiquid, double vHalite)
{
    const double f = HaliteShare(x, xLiquid);
    return (1.0 - f) * vLiquid + f * vHalite;
}

// The L + H volume balance at (t, p): the volume of the bulk composition as
// the liquid saturated there plus halite, less the bulk volume. It falls
// with p; a root between the VLH pressure at t and 5000 bar, or NaN where
// the ends do not bracket one.
double LiquidHalitePressure(double t, double x, double v)
{
    const auto balance = [t, x, v](double p) {
        const double xLiquid = brine::HaliteLiquidus(t, p);
        return TwoPhaseVolume(x, xLiquid, brine::LiquidMolarVolume(t, p, xLiquid),
                              brine::HaliteMolarVolume(t, p)) -
               v;
    };
    const double lo = brine::VlhPressure(t), hi = brine::kHighestPressure;
    const double fLo = balance(lo), fHi = balance(hi);
    if (!(fLo >= 0.0 && fHi <= 0.0))
        return kNaN;
    return numeric::FindRoot(balance, lo, hi, fLo, fHi);
}

}  // namespace

HaliteDissolution HaliteDissolutionOf(double th, double tm)
{
    HaliteDissolution h;
    h.th = th;
    h.tm = tm;
    h.pm = h.x = h.salinity = h.molarVolume = h.density = h.haliteFraction = h.slope = kNaN;
    if (!(th >= kLowestDriesnerTh && th <= tm && tm < brine::kNaClTripleT)) {
        h.pTh = h.xLiquidTh = kNaN;
        return h;
    }
    h.pTh = brine::VlhPressure(th);
    h.xLiquidTh = brine::VlhLiquid(th);
    const double vLiquidTh = brine::LiquidMolarVolume(th, h.pTh, h.xLiquidTh);
    const double vHaliteTh = brine::HaliteMolarVolume(th, h.pTh);
    // At Tm the liquid on the liquidus at p holds all the mass: its volume
    // less the volume that composition had at Th. Positive at the VLH
    // pressure, falling with p.
    const auto balance = [&](double p) {
        const double x = brine::HaliteLiquidus(tm, p);
        return brine::LiquidMolarVolume(tm, p, x) -
               TwoPhaseVolume(x, h.xLiquidTh, vLiquidTh, vHaliteTh);
    };
    const double lo = brine::VlhPressure(tm), hi = brine::kHighestPressure;
    const double fHi = balance(hi);
    if (fHi > 0.0) {
        h.aboveHighestPressure = true;
        return h;
    }
    const double fLo = balance(lo);
    if (!(fLo >= 0.0 && fHi <= 0.0))
        return h;
    h.pm = numeric::FindRoot(balance, lo, hi, fLo, fHi);
    h.x = brine::HaliteLiquidus(tm, h.pm);
    h.salinity = 100.0 * brine::MassFraction(h.x);
    h.molarVolume = TwoPhaseVolume(h.x, h.xLiquidTh, vLiquidTh, vHaliteTh);
    h.density = (h.x * brine::kMolarMassNaCl + (1.0 - h.x) * brine::kMolarMassH2O) *
                kKgPerM3PerGPerCm3 / h.molarVolume;
    h.haliteFraction = HaliteShare(h.x, h.xLiquidTh) * vHaliteTh / h.molarVolume;
    const brine::Density d = brine::LiquidDensityWithDerivatives(tm, h.pm, h.x);
    h.slope = -d.dRhodT / d.dRhodP;
    return h;
}

CurvedIsochore IsochoreAboveTm(const HaliteDissolution& h)
{
    CurvedIsochore c;
    c.x = h.x;
    c.th = h.tm;
    c.ph = h.pm;
    c.density = h.density;
    c.slope = h.slope;
    return c;
}

double LiquidHalitePathPressure(const HaliteDissolution& h, double t)
{
    if (!(t >= h.th && t <= h.tm) || std::isnan(h.pm))
        return kNaN;
    if (t == h.th)
        return h.pTh;
    if (t == h.tm)
        return h.pm;
    return LiquidHalitePressure(t, h.x, h.molarVolume);
}

std::vector<IsochorePoint> LiquidHalitePathPoints(const HaliteDissolution& h, int count)
{
    std::vector<IsochorePoint> points;
    if (std::isnan(h.pm) || count < 1)
        return points;
    for (int i = 0; i <= count; ++i) {
        const double t = i == count ? h.tm : h.th + (h.tm - h.th) * i / count;
        points.push_back({t, LiquidHalitePathPressure(h, t)});
    }
    return points;
}

}  // namespace quenwell
