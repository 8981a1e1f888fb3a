#include "core/eos/brine/driesner_heinrich2007.h"

#include <cmath>
#include <limits>

#include "core/eos/water/iapws95.h"
#include "core/numeric/portable_math.h"
#include "core/numeric/roots.h"

namespace quenwell::eos::brine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kCelsiusZero = 273.15;  ///< K
constexpr double kBarPerMPa = 10.0;

// Every coefficient below is Driesner & Heinrich's (2007), named as in the
// paper, to the digits of its tables (each named where it is used).

// Pure NaCl (DH07, section 3.2). Melting: T_hm = T_triple + a (P -
// P_triple). Sublimation and boiling: log10 P = log10 P_triple + b
// (1/T_triple - 1/T), T in K.
constexpr double kMeltingSlope = 0.024726;      ///< K/bar
constexpr double kSublimationB = 11806.1;       ///< K
constexpr double kBoilingB = 9418.12;           ///< K

// The critical curve (DH07 Table 4). Pressure below kCriticalCurveTc (the
// formal extension): pc + sum c_i (Tc - T)^a_i, i = 1..7; from Tc to 500:
// pc + sum c_i (T - Tc)^a_i, i = 8..11; above 500 a parabola whose first
// two coefficients are the value and slope of the branch below at 500 C.
struct PowerTerm {
    double c, a;
};
constexpr PowerTerm kPcBelowTc[] = {{-2.36, 1.0},        {0.128534, 1.5},    {-0.023707, 2.0},
                                    {3.20089e-3, 2.5},   {-1.38917e-4, 3.0}, {1.02789e-7, 4.0},
                                    {-4.8376e-11, 5.0}};
constexpr PowerTerm kPcAboveTc[] = {
    {2.36, 1.0}, {-0.0131417, 2.0}, {2.98491e-3, 2.5}, {-1.30114e-4, 3.0}};
constexpr double kPcParabolaT = 500.0;
constexpr double kC12 = 581.0101498620;  ///< bar
constexpr double kC13 = 3.4054883047;    ///< bar/K
constexpr double kC14 = -4.88336e-4;     ///< bar/K^2

// The critical composition (DH07 Table 4): sum d_i (T - Tc)^i, i = 1..7, up to 600; then
// sum d_i (T - 600)^(i-8), i = 8..11.
constexpr double kXcLow[] = {8.0e-5,       1.0e-5,       -1.37125e-7, 9.46822e-10,
                             -3.50549e-12, 6.57369e-15, -4.89423e-18};
constexpr double kXcSplitT = 600.0;
constexpr double kXcHigh[] = {0.0777761, 2.7042e-4, -4.244821e-7, 2.580872e-10};

// The halite liquidus (DH07 Eq. 8, Table 5): x = sum e_i (T / T_hm(P))^i, i = 0..5, each e_i =
// const + P (.) + P^2 (.), and e5 = 1 - sum of the others (x = 1 at T_hm).
struct Quadratic {
    double c0, c1, c2;
};
constexpr Quadratic kLiquidusE[] = {
    {0.0989944, 3.30796e-6, -4.71759e-10},
    {0.00947257, -8.66460e-6, 1.69417e-9},
    {0.610863, -1.51716e-5, 1.19290e-8},
    {-1.64994, 2.03441e-4, -6.46015e-8},
    {3.36474, -1.54023e-4, 8.17048e-8},
};

// The VLH pressure (DH07 Table 6): sum f_i (T / T_triple)^i, i = 0..10, f10 such that the
// curve ends at NaCl's triple point.
constexpr double kVlhF[] = {4.64e-3, 5.0e-7,   16.9078, -269.148, 7632.04,
                            -49563.6, 233119.0, -513556.0, 549708.0, -284628.0};
constexpr double VlhF10()
{
    double sum = 0.0;
    for (double f : kVlhF)
        sum += f;
    return kNaClTripleP - sum;
}

// The L + V liquid branch (DH07 Eq. 11, Table 7): g1 and g2 in h1..h11.
constexpr double kH[] = {1.68486e-3, 2.19379e-4, 438.58,     18.4508,  -5.6765e-10, 6.73704e-6,
                         1.44951e-7, 384.904,    7.07477,    6.06896e-5, 7.62859e-3};
double H(int i) { return kH[i - 1]; }

// The L + V vapour branch (DH07 Table 8): k0..k15.
constexpr double kK[] = {-0.235694,  -0.188838,   0.004,       0.0552466,
                         0.66918,    396.848,     45.0,        -3.2719e-7,
                         141.699,    -0.292631,   -1.39991e-3, 1.95965e-6,
                         -7.3653e-10, 0.904411,   7.69766e-4,  -1.18658e-6};

double Log10(double x) { return Log(x) / Log(10.0); }

// Clausius-Clapeyron form of the sublimation and boiling curves.
double NaClVapourPressure(double b, double t)
{
    const double tripleK = kNaClTripleT + kCelsiusZero;
    return kNaClTripleP * Pow(10.0, b * (1.0 / tripleK - 1.0 / (t + kCelsiusZero)));
}

static_assert(kLowestBranchT == 0.01 && iapws95::kTt == 273.16,
              "the liquid branch starts at water's triple point");

// IAPWS-95's critical point in this file's units.
constexpr double kWaterTc = iapws95::kTc - kCelsiusZero;  ///< degrees C
constexpr double kWaterPc = iapws95::kPc * kBarPerMPa;    ///< bar

// The liquid branch's g1 and g2 at t.
double G1(double t)
{
    return H(2) + (H(1) - H(2)) / (1.0 + Exp((t - H(3)) / H(4))) + H(5) * t * t;
}
double G2(double t)
{
    return H(7) + (H(6) - H(7)) / (1.0 + Exp((t - H(8)) / H(9))) + H(10) * Exp(-H(11) * t);
}

// The branch given its critical end (pc, xc) and its halite-saturated end.
LiquidBranch CriticalBranch(double t, double pc, double xc, double pLow, double xLow)
{
    LiquidBranch b;
    b.pc = pc;
    b.xc = xc;
    b.g1 = G1(t);
    b.g2 = G2(t);
    const double a = pc - pLow;
    b.g0 = (xLow - xc - b.g1 * a - b.g2 * a * a) / std::sqrt(a);
    b.pLow = pLow;
    b.xLow = xLow;
    b.pHigh = pc;
    return b;
}

}  // namespace

double HaliteMeltingTemperature(double p)
{
    return kNaClTripleT + kMeltingSlope * (p - kNaClTripleP);
}

double NaClSublimationPressure(double t) { return NaClVapourPressure(kSublimationB, t); }

double NaClBoilingPressure(double t) { return NaClVapourPressure(kBoilingB, t); }

double CriticalPressure(double t)
{
    if (t < kCriticalCurveTc) {
        const double d = kCriticalCurveTc - t;
        double p = kCriticalCurvePc;
        for (const PowerTerm& term : kPcBelowTc)
            p += term.c * Pow(d, term.a);
        return p;
    }
    if (t <= kPcParabolaT) {
        const double d = t - kCriticalCurveTc;
        double p = kCriticalCurvePc;
        for (const PowerTerm& term : kPcAboveTc)
            p += term.c * Pow(d, term.a);
        return p;
    }
    const double d = t - kPcParabolaT;
    return kC12 + kC13 * d + kC14 * d * d;
}

double CriticalComposition(double t)
{
    if (!(t >= kCriticalCurveTc))
        return t < kCriticalCurveTc ? 0.0 : kNaN;
    if (t <= kXcSplitT) {
        const double d = t - kCriticalCurveTc;
        double x = 0.0, power = 1.0;
        for (double c : kXcLow) {
            power *= d;
            x += c * power;
        }
        return x;
    }
    const double d = t - kXcSplitT;
    double x = 0.0, power = 1.0;
    for (double c : kXcHigh) {
        x += c * power;
        power *= d;
    }
    return x;
}

double CriticalTemperatureOf(double x)
{
    if (x == 0.0)
        return kWaterTc;
    const double high = 1000.0;
    const double fHigh = CriticalComposition(high) - x;
    if (!(x > 0.0) || !(fHigh >= 0.0))
        return kNaN;
    return numeric::FindRoot([x](double t) { return CriticalComposition(t) - x; },
                             kCriticalCurveTc, high, -x, fHigh);
}

double HaliteLiquidus(double t, double p)
{
    const double ratio = t / HaliteMeltingTemperature(p);
    double x = 0.0, power = 1.0, sum = 0.0;
    for (const Quadratic& e : kLiquidusE) {
        const double ei = e.c0 + e.c1 * p + e.c2 * p * p;
        x += ei * power;
        sum += ei;
        power *= ratio;
    }
    return x + (1.0 - sum) * power;
}

double VlhPressure(double t)
{
    constexpr double f10 = VlhF10();
    const double ratio = t / kNaClTripleT;
    double p = 0.0, power = 1.0;
    for (double f : kVlhF) {
        p += f * power;
        power *= ratio;
    }
    return p + f10 * power;
}

double VlhLiquid(double t) { return HaliteLiquidus(t, VlhPressure(t)); }

LiquidBranch LiquidBranchAt(double t)
{
    if (!(t >= kLowestBranchT && t <= 1000.0)) {
        return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    }
    // The halite-saturated end: VLH, or liquid NaCl boiling.
    const bool belowTriple = t < kNaClTripleT;
    const double pLow = belowTriple ? VlhPressure(t) : NaClBoilingPressure(t);
    const double xLow = belowTriple ? HaliteLiquidus(t, pLow) : 1.0;
    if (t >= kWaterTc) {
        // At least water's critical pressure up to where the critical curve
        // passes it (374.015 C); no critical composition below the curve's
        // start.
        const bool onCurve = t >= kCriticalCurveTc;
        const double pc = onCurve ? std::fmax(CriticalPressure(t), kWaterPc) : kWaterPc;
        return CriticalBranch(t, pc, onCurve ? CriticalComposition(t) : 0.0, pLow, xLow);
    }
    // At kLowestBranchT, t + 273.15 may round to just below the triple point.
    const double tK = std::fmax(t + kCelsiusZero, iapws95::kTt);
    const double ps = iapws95::SaturationAt(tK).p * kBarPerMPa;
    const double pc = CriticalPressure(t);
    if (!(pc > ps))
        return CriticalBranch(t, ps, 0.0, pLow, xLow);
    // x = 0 at ps and xLow at pLow fix g0 and xc.
    LiquidBranch b;
    b.pc = pc;
    b.g1 = G1(t);
    b.g2 = G2(t);
    const double a = pc - pLow;
    const double bb = pc - ps;
    b.g0 = (xLow - b.g1 * (a - bb) - b.g2 * (a * a - bb * bb)) / (std::sqrt(a) - std::sqrt(bb));
    b.xc = -b.g0 * std::sqrt(bb) - b.g1 * bb - b.g2 * bb * bb;
    b.pLow = pLow;
    b.xLow = xLow;
    b.pHigh = ps;
    return b;
}

double LiquidComposition(const LiquidBranch& b, double p)
{
    const double d = b.pc - p;
    return b.xc + b.g0 * std::sqrt(d) + b.g1 * d + b.g2 * d * d;
}

double BubblePressure(const LiquidBranch& b, double x)
{
    // In u = sqrt(pc - p) the branch is a polynomial, smooth up to the
    // critical end, where it is steepest in p.
    const auto f = [&b, x](double u) {
        const double u2 = u * u;
        return b.xc + b.g0 * u + b.g1 * u2 + b.g2 * u2 * u2 - x;
    };
    const double uHigh = std::sqrt(b.pc - b.pLow);  // at pLow
    const double uLow = std::sqrt(b.pc - b.pHigh);  // at pHigh
    const double fLow = f(uLow);
    const double fHigh = x < b.xLow ? f(uHigh) : kNaN;
    if (fLow == 0.0)
        return b.pHigh;
    if (!(fLow < 0.0 && fHigh > 0.0))
        return fHigh == 0.0 ? b.pLow : kNaN;
    const double u = numeric::FindRoot(f, uLow, uHigh, fLow, fHigh);
    return b.pc - u * u;
}

double VapourComposition(const LiquidBranch& b, double t, double p)
{
    const double pNaCl = t < kNaClTripleT ? NaClSublimationPressure(t) : NaClBoilingPressure(t);
    const double j0 = kK[0] + kK[1] * Exp(-kK[2] * t);
    const double j1 = kK[4] + (kK[3] - kK[4]) / (1.0 + Exp((t - kK[5]) / kK[6])) +
                      kK[7] * (t + kK[8]) * (t + kK[8]);
    const double j2 = kK[9] + t * (kK[10] + t * (kK[11] + t * kK[12]));
    const double j3 = kK[13] + t * (kK[14] + t * kK[15]);
    const double u = 1.0 - (p - pNaCl) / (b.pc - pNaCl);
    const double log10Kn = 1.0 + j0 * Pow(u, j1) + j2 * u + j3 * u * u -
                           (1.0 + j0 + j2 + j3) * u * u * u;
    const double log10Sat = Log10(HaliteLiquidus(t, pNaCl));
    const double log10K = log10Kn * (Log10(pNaCl / b.pc) - log10Sat) + log10Sat;
    return LiquidComposition(b, p) * (pNaCl / p) / Pow(10.0, log10K);
}

}  // namespace quenwell::eos::brine
