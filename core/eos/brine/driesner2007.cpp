#include "core/eos/brine/driesner2007.h"

#include <cmath>
#include <limits>

#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/eos/water/iapws95.h"
#include "core/numeric/portable_math.h"
#include "core/numeric/roots.h"

namespace quenwell::eos::brine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kCelsiusZero = 273.15;  ///< K
constexpr double kBarPerMPa = 10.0;
constexpr double kCm3PerM3 = 1e6;
constexpr double kGramsPerKg = 1000.0;
/// IAPWS-95's critical pressure in bar: Eq. 17 applies below it.
constexpr double kWaterPc = iapws95::kPc * kBarPerMPa;

// Driesner (2007) Table 4: the coefficients of Eq. 7's scaled temperature
// T*_V, each a function of P in bar, named and written as in the table.
double N10(double p, double sqrtP)
{
    return 330.47 + 0.942876 * sqrtP + 0.0817193 * p - 2.47556e-8 * p * p +
           3.45052e-10 * p * p * p;
}
double N11(double p) { return -54.2958 - 45.7623 * Exp(-9.44785e-4 * p); }
double N21(double p) { return -2.6142 - 2.39092e-4 * p; }
double N22(double p) { return 0.0356828 + 4.37235e-6 * p + 2.0566e-9 * p * p; }
double N2AtX1(double p, double sqrtP)
{
    return -0.0370751 + 2.37723e-3 * sqrtP + 5.42049e-5 * p + 5.84709e-9 * p * p -
           5.99373e-13 * p * p * p;
}
double N300(double p) { return 7.60664e6 / ((p + 472.051) * (p + 472.051)); }
double N301(double p) { return -50.0 - 86.1446 * Exp(-6.21128e-4 * p); }
double N302(double p) { return 294.318 * Exp(-5.66735e-3 * p); }
double N310(double p) { return -0.0732761 * Exp(-2.3772e-3 * p) - 5.2948e-5 * p; }
double N311(double p) { return -47.2747 + 24.3653 * Exp(-1.25533e-3 * p); }
double N312(double p) { return -0.278529 - 8.1381e-4 * p; }

// Driesner (2007), Eq. 17: o2 in L = log10(P / bar). The paper's log is
// decadic: with it the volume stays physical below 1 bar (25 wt.% at 50
// degrees C: 1168 kg/m3 where the natural log gives 464).
double O2(double p)
{
    const double l = Log(p) / Log(10.0);
    return 2.0125e-7 + 3.29977e-9 * Exp(-4.31279 * l) - 1.17748e-7 * l + 7.58009e-8 * l * l;
}

// Eq. 18 holds above the VLH maximum's temperature and below its pressure
// for liquids richer than this; its constants match Eq. 7's volume and
// dV/dP at kVlhMaximumP and its volume at kEq18UpperP (Driesner's own
// formulation of the equation).
constexpr double kEq18LowestX = 0.1;
constexpr double kEq18UpperP = 1000.0;
constexpr double kEq18Offset = 1000.0;  ///< bar, in ln(P + 1000)

// The factor from water's density to the brine's: the brine's molar mass
// over water's (exactly 1 at x = 0).
double MassFactor(double x)
{
    return (x * kMolarMassNaCl + (1.0 - x) * kMolarMassH2O) / kMolarMassH2O;
}

// Molar volume, cm3/mol, of density rho (kg/m3) and molar mass m (g/mol).
double MolarVolume(double m, double rho) { return m * kCm3PerM3 / (kGramsPerKg * rho); }

double BrineMolarMass(double x) { return x * kMolarMassNaCl + (1.0 - x) * kMolarMassH2O; }

// Driesner (2007) Table 3: halite's density, Eqs. 2-3. l0 = 2170.4 as the
// paper prints it (a transcription with 2170.43 moves halite's density by
// 0.03 kg/m3, 1.4e-5).
constexpr double kHaliteL0 = 2.1704e3;
constexpr double kHaliteL1 = -2.4599e-1;
constexpr double kHaliteL2 = -9.5797e-5;
constexpr double kHaliteL3 = 5.727e-3;
constexpr double kHaliteL4 = 2.715e-3;
constexpr double kHaliteL5 = 733.4;

// T*_V without its derivative.
double TStar(double t, double p, double x) { return ScaledTemperatureAt(t, p, x).t; }

// Water's density at (T*_V, P) where Eq. 7 holds there: the stable phase is
// the liquid, or P is at least water's critical pressure; NaN where Eq. 17
// holds instead (or water has no density to give).
double Eq7Water(double tStar, double p)
{
    const double tK = tStar + kCelsiusZero;
    if (p < kWaterPc && !(tK < iapws95::kTc))
        return kNaN;
    // Below pc the stable root is the liquid exactly where P >= ps(T*_V),
    // that is where T*_V is at most water's boiling point: the branch is
    // decided as the stable density decides it (Maxwell near the line).
    const double rho = iapws95::Density(tK, p / kBarPerMPa, iapws95::Branch::Stable);
    return p < kWaterPc && !(rho > iapws95::kRhoc) ? kNaN : rho;
}

// Water's density's derivatives in bar and K at (tK, rho).
struct WaterSlopes {
    double dRhodP, dRhodT;
};
WaterSlopes WaterSlopesAt(double tK, double rho)
{
    const iapws95::State s = iapws95::StateAt(rho, tK);
    return {1.0 / (s.dpdrho * kBarPerMPa), -s.dpdT / s.dpdrho};
}

// dT*_V/dP at constant T and x, by a central difference.
double TStarDp(double t, double p, double x)
{
    const double h = 1e-4 * p;
    return (TStar(t, p + h, x) - TStar(t, p - h, x)) / (2.0 * h);
}

// Eq. 17: the molar volume (cm3/mol) at T*_V above boiling, and its
// derivative by T*_V at constant P. Ts is water's Maxwell boiling point at
// P; the saturated liquid's density and isobaric derivative are the liquid
// root's at (Ts, P), the same state as the Maxwell liquid's.
struct Eq17Volume {
    double v, dvdT;
};
Eq17Volume Eq17At(double tStar, double p)
{
    const double pMPa = p / kBarPerMPa;
    const double tsK = iapws95::SaturationTemperature(pMPa);
    const double rho1 = iapws95::Density(tsK, pMPa, iapws95::Branch::Liquid);
    const WaterSlopes w = WaterSlopesAt(tsK, rho1);
    const double v1 = MolarVolume(kMolarMassH2O, rho1);
    const double v1T = -v1 * w.dRhodT / rho1;
    const double ts = tsK - kCelsiusZero;
    const double o2 = O2(p);
    const double v = v1 + v1T * (tStar - ts) +
                     o2 * (tStar * tStar * tStar - 3.0 * tStar * ts * ts + 2.0 * ts * ts * ts);
    return {v, v1T + 3.0 * o2 * (tStar * tStar - ts * ts)};
}

bool InEq18Region(double t, double p, double x)
{
    return t > kVlhMaximumT && p < kVlhMaximumP && x > kEq18LowestX;
}

// Eq. 7's molar volume at (t, p, x) and its derivative by p, where Eq. 7
// holds (at kVlhMaximumP and kEq18UpperP, above water's pc, it does).
struct Eq7Volume {
    double v, dvdp;
};
Eq7Volume Eq7At(double t, double p, double x)
{
    const double tStar = TStar(t, p, x);
    const double rho = Eq7Water(tStar, p);
    const WaterSlopes w = WaterSlopesAt(tStar + kCelsiusZero, rho);
    const double v = MolarVolume(kMolarMassH2O, rho);
    return {v, -v / rho * (w.dRhodP + w.dRhodT * TStarDp(t, p, x))};
}

// Eq. 18's molar volume at (t, p, x).
double Eq18Volume(double t, double p, double x)
{
    const Eq7Volume at1 = Eq7At(t, kVlhMaximumP, x);
    const Eq7Volume at2 = Eq7At(t, kEq18UpperP, x);
    const double l1 = Log(kVlhMaximumP + kEq18Offset);
    const double l2 = Log(kEq18UpperP + kEq18Offset);
    // V = o3 + o4 ln(P + 1000) + o5 P through the three conditions.
    const double o4 = (at2.v - at1.v - at1.dvdp * (kEq18UpperP - kVlhMaximumP)) /
                      (l2 - l1 - (kEq18UpperP - kVlhMaximumP) / (kVlhMaximumP + kEq18Offset));
    const double o5 = at1.dvdp - o4 / (kVlhMaximumP + kEq18Offset);
    const double o3 = at1.v - o4 * l1 - o5 * kVlhMaximumP;
    return o3 + o4 * Log(p + kEq18Offset) + o5 * p;
}

// The density (kg/m3) of molar volume v (cm3/mol) of composition x.
double DensityOfVolume(double v, double x)
{
    return BrineMolarMass(x) * kCm3PerM3 / (kGramsPerKg * v);
}

// A relative step below which an isochore point is taken as converged: the
// Newton step after it is quadratically smaller.
constexpr double kIsochoreStep = 1e-11;
// How close the density at a point the water-density shortcut found must be
// to the isochore's for the point to stand (else it is solved again on the
// brine's density).
constexpr double kIsochoreCheck = 1e-9;

// Whether a point found by the water-density shortcut is the isochore's: at
// or above water's critical pressure (outside Eq. 18's region) water's
// pressure reaches P only on its liquid or fluid branch, so Eq. 7 holds and
// the density is the stable root's; below it, the density decides.
bool OnIsochore(double t, double p, double x, double rho)
{
    if (p >= kWaterPc && !InEq18Region(t, p, x))
        return true;
    return std::fabs(LiquidDensity(t, p, x) - rho) <= kIsochoreCheck * rho;
}

}  // namespace

double MoleFraction(double w)
{
    const double nacl = w / kMolarMassNaCl;
    return nacl / (nacl + (1.0 - w) / kMolarMassH2O);
}

double MassFraction(double x) { return x * kMolarMassNaCl / BrineMolarMass(x); }

ScaledTemperature ScaledTemperatureAt(double t, double p, double x)
{
    const double sqrtP = std::sqrt(p);
    const double n10 = N10(p, sqrtP);
    const double n11 = N11(p);
    const double n12 = -n10 - n11;
    const double y = 1.0 - x;
    const double n1 = n10 + n11 * y + n12 * y * y;
    const double n21 = N21(p);
    const double n22 = N22(p);
    // n2 = n20 + n21 sqrt(x + n22) + n23 x with n20 = 1 - n21 sqrt(n22)
    // and n23 such that n2 is N2AtX1 at x = 1: in this form n2 is 1 at
    // x = 0 exactly, and with n1 = 0 and D = 0 there, T*_V is T.
    const double sqrtN22 = std::sqrt(n22);
    const double n23 = N2AtX1(p, sqrtP) - 1.0 - n21 * (std::sqrt(1.0 + n22) - sqrtN22);
    const double n2 = 1.0 + n21 * (std::sqrt(x + n22) - sqrtN22) + n23 * x;
    const double n30 = N300(p) * (Exp(N301(p) * x) - 1.0) + N302(p) * x;
    const double n31 = N310(p) * Exp(N311(p) * x) + N312(p) * x;
    const double d = n30 * Exp(n31 * t);
    return {n1 + n2 * t + d, n2 + n31 * d};
}

VolumeEquation VolumeEquationAt(double t, double p, double x)
{
    if (InEq18Region(t, p, x))
        return VolumeEquation::Eq18;
    return std::isnan(Eq7Water(TStar(t, p, x), p)) ? VolumeEquation::Eq17 : VolumeEquation::Eq7;
}

double LiquidDensity(double t, double p, double x)
{
    if (InEq18Region(t, p, x))
        return DensityOfVolume(Eq18Volume(t, p, x), x);
    const double tStar = TStar(t, p, x);
    const double rho = Eq7Water(tStar, p);
    if (std::isnan(rho))
        return DensityOfVolume(Eq17At(tStar, p).v, x);
    return rho * MassFactor(x);
}

Density LiquidDensityWithDerivatives(double t, double p, double x)
{
    Density d;
    if (InEq18Region(t, p, x)) {
        // Its constants depend on t through Eq. 7: both derivatives by
        // central differences.
        d.equation = VolumeEquation::Eq18;
        const double v = Eq18Volume(t, p, x);
        const double hp = 1e-4 * p, ht = 1e-3;
        const double dvdp = (Eq18Volume(t, p + hp, x) - Eq18Volume(t, p - hp, x)) / (2.0 * hp);
        const double dvdt = (Eq18Volume(t + ht, p, x) - Eq18Volume(t - ht, p, x)) / (2.0 * ht);
        d.rho = DensityOfVolume(v, x);
        d.dRhodP = -d.rho / v * dvdp;
        d.dRhodT = -d.rho / v * dvdt;
        return d;
    }
    const ScaledTemperature ts = ScaledTemperatureAt(t, p, x);
    const double rhoW = Eq7Water(ts.t, p);
    if (std::isnan(rhoW)) {
        d.equation = VolumeEquation::Eq17;
        const Eq17Volume e = Eq17At(ts.t, p);
        // dV/dP moves Ts, V', V'_T and o2 as well: a forward difference of
        // the whole volume at the same T (each Eq. 17 volume costs a
        // saturation temperature).
        const double h = 1e-6 * p;
        const double vUp = Eq17At(TStar(t, p + h, x), p + h).v;
        d.rho = DensityOfVolume(e.v, x);
        d.dRhodP = -d.rho / e.v * (vUp - e.v) / h;
        d.dRhodT = -d.rho / e.v * e.dvdT * ts.dt;
        return d;
    }
    d.equation = VolumeEquation::Eq7;
    const WaterSlopes w = WaterSlopesAt(ts.t + kCelsiusZero, rhoW);
    const double k = MassFactor(x);
    d.rho = rhoW * k;
    d.dRhodP = k * (w.dRhodP + w.dRhodT * TStarDp(t, p, x));
    d.dRhodT = k * w.dRhodT * ts.dt;
    return d;
}

double IsochorePressure(double t, double x, double rho, double pLow, double pGuess)
{
    // Eq. 7: P where water at rho / (mass factor) and T*_V(t, P) has
    // pressure P. P - p_water rises with P (T*_V moves little with P).
    const double rhoW = rho / MassFactor(x);
    const auto water = [t, x, rhoW](double p, double& d) {
        const iapws95::State s = iapws95::StateAt(rhoW, TStar(t, p, x) + kCelsiusZero);
        d = 1.0 - kBarPerMPa * s.dpdT * TStarDp(t, p, x);
        return p - kBarPerMPa * s.p;
    };
    const double found =
        numeric::FindIncreasingRoot(water, pLow, kHighestPressure, pGuess, kIsochoreStep);
    if (!std::isnan(found) && OnIsochore(t, found, x, rho))
        return found;
    // No root below kHighestPressure, where Eq. 7 holds: none at all.
    double slope = 0.0;
    if (std::isnan(found) && water(kHighestPressure, slope) < 0.0)
        return kNaN;
    // Elsewhere (Eq. 17 near the bubble point, Eq. 18): on the brine's
    // density, which rises with P.
    const auto brine = [t, x, rho](double p, double& d) {
        const Density b = LiquidDensityWithDerivatives(t, p, x);
        d = b.dRhodP;
        return b.rho - rho;
    };
    return numeric::FindIncreasingRoot(brine, pLow, kHighestPressure,
                                       std::isnan(found) ? pGuess : found, kIsochoreStep);
}

double IsochoreTemperature(double p, double x, double rho, double tLow, double tGuess)
{
    // Eq. 7: water's temperature at rho / (mass factor) and p, then the t
    // whose T*_V it is.
    const double rhoW = rho / MassFactor(x);
    const auto water = [p, rhoW](double tw, double& d) {
        const iapws95::State s = iapws95::StateAt(rhoW, tw + kCelsiusZero);
        d = kBarPerMPa * s.dpdT;
        return kBarPerMPa * s.p - p;
    };
    const double twHigh = TStar(kHighestTemperature, p, x);
    const double tw = numeric::FindIncreasingRoot(water, TStar(tLow, p, x), twHigh,
                                                  TStar(tGuess, p, x), kIsochoreStep);
    if (!std::isnan(tw)) {
        const auto scaled = [p, x, tw](double t, double& d) {
            const ScaledTemperature s = ScaledTemperatureAt(t, p, x);
            d = s.dt;
            return s.t - tw;
        };
        const double t = numeric::FindIncreasingRoot(scaled, tLow, kHighestTemperature, tGuess,
                                                     kIsochoreStep);
        if (!std::isnan(t) && OnIsochore(t, p, x, rho))
            return t;
    }
    double slope = 0.0;
    if (std::isnan(tw) && water(twHigh, slope) < 0.0 &&
        VolumeEquationAt(kHighestTemperature, p, x) == VolumeEquation::Eq7)
        return kNaN;
    // On the brine's density, which falls as t rises.
    const auto brine = [p, x, rho](double t, double& d) {
        const Density b = LiquidDensityWithDerivatives(t, p, x);
        d = -b.dRhodT;
        return rho - b.rho;
    };
    return numeric::FindIncreasingRoot(brine, tLow, kHighestTemperature, tGuess, kIsochoreStep);
}

double HaliteDensity(double t, double p)
{
    const double rho0 = kHaliteL0 + kHaliteL1 * t + kHaliteL2 * t * t;
    return rho0 + (kHaliteL3 + kHaliteL4 * Exp(t / kHaliteL5)) * p;
}

double HaliteMolarVolume(double t, double p)
{
    return MolarVolume(kMolarMassNaCl, HaliteDensity(t, p));
}

double LiquidMolarVolume(double t, double p, double x)
{
    return MolarVolume(BrineMolarMass(x), LiquidDensity(t, p, x));
}

}  // namespace quenwell::eos::brine
