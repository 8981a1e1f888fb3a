// IAPWS-95 (Wagner & Pruß 2002): the coefficients of the release's Tables 1
// and 2, the Helmholtz energy with its derivatives, and the solvers for
// density and saturation.
//
// Speed comes from the structure of the equation: along an isotherm every
// term's temperature factor n·tau^t is fixed, so a solve computes those once
// (an Isotherm) and each density step costs only the delta factors: five
// exponentials exp(-delta^c) for the 44 exponential terms, one exp(-4(delta-1)^2)
// whose powers give the three Gaussian terms and both non-analytic ones, and
// three pows for the non-analytic terms. Every elementary function is the
// core's portable one, so the digits are the same natively and in the page.
#include "core/eos/water/iapws95.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "core/numeric/portable_math.h"

namespace quenwell::eos::iapws95 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Coefficients (Wagner & Pruß 2002, Tables 6.1 and 6.2).

/// The ideal-gas part: n°1..n°8 and gamma°4..gamma°8.
constexpr double kN0[8] = {-8.3204464837497, 6.6832105275932, 3.00632,  0.012436,
                           0.97315,          1.27950,         0.96956,  0.24873};
constexpr double kGamma0[5] = {1.28728967, 3.53734222, 7.74073708, 9.24437796, 27.5075105};

/// A polynomial (c = 0) or exponential term n delta^d tau^t exp(-delta^c).
/// t is kept in eighths, as every t of the equation is a multiple of 1/8.
struct PowerTerm {
    double n;
    int d, t8, c;
};

constexpr int kPowerTerms = 51;
constexpr PowerTerm kPower[kPowerTerms] = {
    {0.12533547935523e-1, 1, -4, 0},  {0.78957634722828e1, 1, 7, 0},
    {-0.87803203303561e1, 1, 8, 0},   {0.31802509345418, 2, 4, 0},
    {-0.26145533859358, 2, 6, 0},     {-0.78199751687981e-2, 3, 3, 0},
    {0.88089493102134e-2, 4, 8, 0},   {-0.66856572307965, 1, 32, 1},
    {0.20433810950965, 1, 48, 1},     {-0.66212605039687e-4, 1, 96, 1},
    {-0.19232721156002, 2, 8, 1},     {-0.25709043003438, 2, 40, 1},
    {0.16074868486251, 3, 32, 1},     {-0.40092828925807e-1, 4, 16, 1},
    {0.39343422603254e-6, 4, 104, 1}, {-0.75941377088144e-5, 5, 72, 1},
    {0.56250979351888e-3, 7, 24, 1},  {-0.15608652257135e-4, 9, 32, 1},
    {0.11537996422951e-8, 10, 88, 1}, {0.36582165144204e-6, 11, 32, 1},
    {-0.13251180074668e-11, 13, 104, 1}, {-0.62639586912454e-9, 15, 8, 1},
    {-0.10793600908932, 1, 56, 2},    {0.17611491008752e-1, 2, 8, 2},
    {0.22132295167546, 2, 72, 2},     {-0.40247669763528, 2, 80, 2},
    {0.58083399985759, 3, 80, 2},     {0.49969146990806e-2, 4, 24, 2},
    {-0.31358700712549e-1, 4, 56, 2}, {-0.74315929710341, 4, 80, 2},
    {0.47807329915480, 5, 80, 2},     {0.20527940895948e-1, 6, 48, 2},
    {-0.13636435110343, 6, 80, 2},    {0.14180634400617e-1, 7, 80, 2},
    {0.83326504880713e-2, 9, 8, 2},   {-0.29052336009585e-1, 9, 16, 2},
    {0.38615085574206e-1, 9, 24, 2},  {-0.20393486513704e-1, 9, 32, 2},
    {-0.16554050063734e-2, 9, 64, 2}, {0.19955571979541e-2, 10, 48, 2},
    {0.15870308324157e-3, 10, 72, 2}, {-0.16388568342530e-4, 12, 64, 2},
    {0.43613615723811e-1, 3, 128, 3}, {0.34994005463765e-1, 4, 176, 3},
    {-0.76788197844621e-1, 4, 184, 3}, {0.22446277332006e-1, 5, 184, 3},
    {-0.62689710414685e-4, 14, 80, 4}, {-0.55711118565645e-9, 3, 400, 6},
    {-0.19905718354408, 6, 352, 6},   {0.31777497330738, 6, 368, 6},
    {-0.11841182425981, 6, 400, 6},
};
constexpr int kMaxD = 15;
constexpr int kMaxT = 50;

/// The Gaussian terms n delta^3 tau^t exp(-20(delta-1)^2 - beta(tau-gamma)^2).
struct GaussTerm {
    double n;
    int t;
    double beta, gamma;
};
constexpr GaussTerm kGauss[3] = {
    {-0.31306260323435e2, 0, 150.0, 1.21},
    {0.31546140237781e2, 1, 150.0, 1.21},
    {-0.25213154341695e4, 4, 250.0, 1.25},
};
constexpr int kGaussD = 3;
constexpr double kGaussAlpha = 20.0;

/// The non-analytic terms n Delta^b delta psi; a = 3.5, B = 0.2, A = 0.32
/// and beta = 0.3 (1/(2 beta) = 5/3) are common to both.
struct CriticalTerm {
    double n, b;
    int c, d;  // C and D of psi = exp(-C(delta-1)^2 - D(tau-1)^2)
};
constexpr CriticalTerm kCritical[2] = {
    {-0.14874640856724, 0.85, 28, 700},
    {0.31806110878444, 0.95, 32, 800},
};
constexpr double kCa = 3.5, kCB = 0.2, kCA = 0.32, kCBeta = 0.3;
/// Below this psi a non-analytic term is left out: |n Delta^b delta| and
/// the factors of its derivatives stay below 1e5 over the equation's range,
/// so the term is below 1e-25, ten orders under the rounding of the sum.
constexpr double kNegligiblePsi = 1e-30;

// The auxiliary saturation equations (Wagner & Pruß 2002, Eqs. 2.5, 2.6 and
// 2.7), used only for starting values and to pick a branch far from the
// saturation line; theta = 1 - T/Tc.
constexpr double kPsA[6] = {-7.85951783, 1.84408259, -11.7866497,
                            22.6807411,  -15.9618719, 1.80122502};
constexpr double kRhoLB[6] = {1.99274064, 1.09965342, -0.510839303,
                              -1.75493479, -45.5170352, -6.74694450e5};
constexpr double kRhoVC[6] = {-2.03150240, -2.68302940, -5.38626492,
                              -17.2991605, -44.7586581, -63.9201063};

// ---------------------------------------------------------------------------
// The residual part along an isotherm.

/// The temperature factors of every term at one tau.
struct Isotherm {
    double tau, tK;
    double rt;  ///< R T / 1000: rho R T (1 + delta phi_d) is then in MPa
    double a[kPowerTerms], at[kPowerTerms], att[kPowerTerms];  // n tau^t, times t, t(t-1)
    double g[3], gt[3], gtt[3];  // Gaussian: n tau^t exp(-beta(tau-gamma)^2) and its tau factors
    double psiT[2];              // exp(-D(tau-1)^2)
};

Isotherm MakeIsotherm(double tK)
{
    Isotherm iso;
    const double tau = kTc / tK;
    iso.tau = tau;
    iso.tK = tK;
    iso.rt = kR * tK / 1000.0;
    double tp[kMaxT + 1];
    tp[0] = 1.0;
    for (int k = 1; k <= kMaxT; ++k)
        tp[k] = tp[k - 1] * tau;
    // tau^(k/8) for k = 0..7 from square roots, which round exactly everywhere.
    const double r2 = std::sqrt(tau), r4 = std::sqrt(r2), r8 = std::sqrt(r4);
    const double eighth[8] = {1.0, r8, r4, r4 * r8, r2, r2 * r8, r2 * r4, r2 * r4 * r8};
    for (int i = 0; i < kPowerTerms; ++i) {
        const PowerTerm& term = kPower[i];
        const int whole = term.t8 >= 0 ? term.t8 / 8 : -((-term.t8 + 7) / 8);
        const int frac = term.t8 - 8 * whole;
        const double tauT = (whole >= 0 ? tp[whole] : 1.0 / tp[-whole]) * eighth[frac];
        const double t = term.t8 / 8.0;
        iso.a[i] = term.n * tauT;
        iso.at[i] = iso.a[i] * t;
        iso.att[i] = iso.a[i] * t * (t - 1.0);
    }
    for (int i = 0; i < 3; ++i) {
        const GaussTerm& term = kGauss[i];
        const double dt = tau - term.gamma;
        iso.g[i] = term.n * tp[term.t] * Exp(-term.beta * dt * dt);
        iso.gt[i] = term.t / tau - 2.0 * term.beta * dt;
        iso.gtt[i] = iso.gt[i] * iso.gt[i] - term.t / (tau * tau) - 2.0 * term.beta;
    }
    for (int i = 0; i < 2; ++i)
        iso.psiT[i] = Exp(-kCritical[i].d * (tau - 1.0) * (tau - 1.0));
    return iso;
}

/// phi^r and its derivatives at delta on the isotherm; the tau derivatives
/// only when kTau (the density solver needs none).
template <bool kTau>
Residual Evaluate(const Isotherm& iso, double delta)
{
    double dp[kMaxD + 1];
    dp[0] = 1.0;
    for (int k = 1; k <= kMaxD; ++k)
        dp[k] = dp[k - 1] * delta;
    // delta^c and exp(-delta^c) for c = 0, 1, 2, 3, 4, 6.
    double dc[7] = {0.0, dp[1], dp[2], dp[3], dp[4], 0.0, dp[6]};
    double ec[7] = {1.0, Exp(-dp[1]), Exp(-dp[2]), Exp(-dp[3]), Exp(-dp[4]), 0.0, Exp(-dp[6])};

    double phi = 0, sd = 0, sdd = 0, st = 0, stt = 0, sdt = 0;
    for (int i = 0; i < kPowerTerms; ++i) {
        const PowerTerm& term = kPower[i];
        const double f = dp[term.d] * ec[term.c];
        const double cdc = term.c * dc[term.c];
        const double k = term.d - cdc;
        const double af = iso.a[i] * f;
        phi += af;
        sd += af * k;
        sdd += af * (k * (k - 1.0) - term.c * cdc);
        if (kTau) {
            const double atf = iso.at[i] * f;
            st += atf;
            stt += iso.att[i] * f;
            sdt += atf * k;
        }
    }
    Residual r;
    const double invD = 1.0 / delta, invT = 1.0 / iso.tau;
    r.phi = phi;
    r.d = sd * invD;
    r.dd = sdd * invD * invD;
    r.t = st * invT;
    r.tt = stt * invT * invT;
    r.dt = sdt * invD * invT;

    // One exponential for the Gaussian and the non-analytic terms:
    // exp(-4u) with u = (delta-1)^2 gives exp(-20u), exp(-28u), exp(-32u).
    const double dm = delta - 1.0, u = dm * dm;
    const double e4 = Exp(-4.0 * u), e8 = e4 * e4, e16 = e8 * e8;
    const double e20 = e16 * e4, e28 = e16 * e8 * e4, e32 = e16 * e16;

    const double d3 = dp[3];
    const double gd = kGaussD * invD - 2.0 * kGaussAlpha * dm;
    const double gdd = gd * gd - kGaussD * invD * invD - 2.0 * kGaussAlpha;
    for (int i = 0; i < 3; ++i) {
        const double f = iso.g[i] * d3 * e20;
        r.phi += f;
        r.d += f * gd;
        r.dd += f * gdd;
        if (kTau) {
            r.t += f * iso.gt[i];
            r.tt += f * iso.gtt[i];
            r.dt += f * gd * iso.gt[i];
        }
    }

    // The non-analytic terms, where their psi is not negligible (away from
    // the critical point it underflows long before the terms matter).
    // With q = u^(1/3): u^(1/(2 beta)) = u q^2, u^(1/(2 beta) - 1) = q^2,
    // u^(1/beta - 1) = u^2 q, u^a = u^3 |dm|.
    const double ex[2] = {e28, e32};
    const bool used[2] = {ex[0] * iso.psiT[0] >= kNegligiblePsi, ex[1] * iso.psiT[1] >= kNegligiblePsi};
    if (!used[0] && !used[1])
        return r;
    const double q = Pow(u, 1.0 / 3.0), q2 = q * q, adm = std::fabs(dm);
    const double u25 = u * u * adm;  // u^(a-1)
    const double tm = 1.0 - iso.tau;
    const double theta = tm + kCA * u * q2;
    const double delta0 = theta * theta + kCB * u25 * u;  // Delta
    if (delta0 > 0.0) {
        // dDelta/ddelta = dm * dq; the second derivative without 1/dm, so
        // that it is finite at delta = 1.
        const double dq = kCA * theta * (2.0 / kCBeta) * q2 + 2.0 * kCB * kCa * u25;
        const double ddelta = dm * dq;
        const double dddelta = dq + 4.0 * kCB * kCa * (kCa - 1.0) * u25 +
                               2.0 * kCA * kCA / (kCBeta * kCBeta) * u * u * q +
                               kCA * theta * (4.0 / kCBeta) * (1.0 / (2.0 * kCBeta) - 1.0) * q2;
        for (int i = 0; i < 2; ++i) {
            if (!used[i])
                continue;
            const CriticalTerm& term = kCritical[i];
            const double b = term.b, c = term.c, dd = term.d;
            const double db = Pow(delta0, b), db1 = db / delta0, db2 = db1 / delta0;
            const double psi = ex[i] * iso.psiT[i];
            const double psiD = -2.0 * c * dm * psi;
            const double psiDD = (2.0 * c * u - 1.0) * 2.0 * c * psi;
            const double dbD = b * db1 * ddelta;
            const double dbDD = b * (db1 * dddelta + (b - 1.0) * db2 * ddelta * ddelta);
            r.phi += term.n * db * delta * psi;
            r.d += term.n * (db * (psi + delta * psiD) + dbD * delta * psi);
            r.dd += term.n * (db * (2.0 * psiD + delta * psiDD) + 2.0 * dbD * (psi + delta * psiD) +
                              dbDD * delta * psi);
            if (kTau) {
                const double tm1 = iso.tau - 1.0;
                const double psiT = -2.0 * dd * tm1 * psi;
                const double psiTT = (2.0 * dd * tm1 * tm1 - 1.0) * 2.0 * dd * psi;
                const double psiDT = 4.0 * c * dd * dm * tm1 * psi;
                const double dbT = -2.0 * theta * b * db1;
                const double dbTT = 2.0 * b * db1 + 4.0 * theta * theta * b * (b - 1.0) * db2;
                const double dbDT = -kCA * b * (2.0 / kCBeta) * db1 * dm * q2 -
                                    2.0 * theta * b * (b - 1.0) * db2 * ddelta;
                r.t += term.n * delta * (dbT * psi + db * psiT);
                r.tt += term.n * delta * (dbTT * psi + 2.0 * dbT * psiT + db * psiTT);
                r.dt += term.n * (db * (psiT + delta * psiDT) + delta * dbD * psiT +
                                  dbT * (psi + delta * psiD) + dbDT * delta * psi);
            }
        }
    }
    return r;
}

/// Pressure (MPa) and (dp/drho)_T on the isotherm.
struct PressureSlope {
    double p, dpdrho;
};

PressureSlope PressureAt(const Isotherm& iso, double rho)
{
    const double delta = rho / kRhoc;
    const Residual r = Evaluate<false>(iso, delta);
    const double dphi = delta * r.d;
    return {rho * iso.rt * (1.0 + dphi), iso.rt * (1.0 + 2.0 * dphi + delta * delta * r.dd)};
}

// ---------------------------------------------------------------------------
// Starting values.

struct Ancillary {
    double p, rhoL, rhoV;
};

/// The auxiliary saturation equations at T < Tc.
Ancillary AncillaryAt(double tK)
{
    const double th = 1.0 - tK / kTc;
    const double s = std::sqrt(th);
    const double th3 = th * th * th, th4 = th3 * th;
    const double lnp = kTc / tK *
                       (kPsA[0] * th + kPsA[1] * th * s + kPsA[2] * th3 + kPsA[3] * th3 * s +
                        kPsA[4] * th4 + kPsA[5] * th4 * th3 * s);
    // theta^(1/6) and its powers for the densities' exponents k/3.
    const double c6 = Pow(th, 1.0 / 6.0), c3 = c6 * c6;
    auto third = [&](int k) {  // theta^(k/3)
        double v = 1.0, b = c3;
        for (int e = k; e > 0; e >>= 1, b *= b)
            if (e & 1)
                v *= b;
        return v;
    };
    const double rhoL =
        kRhoc * (1.0 + kRhoLB[0] * third(1) + kRhoLB[1] * third(2) + kRhoLB[2] * third(5) +
                 kRhoLB[3] * third(16) + kRhoLB[4] * third(43) + kRhoLB[5] * third(110));
    const double lnV = kRhoVC[0] * third(1) + kRhoVC[1] * third(2) + kRhoVC[2] * third(4) +
                       kRhoVC[3] * third(9) + kRhoVC[4] * third(18) * c6 +
                       kRhoVC[5] * third(35) * c6;
    return {kPc * Exp(lnp), rhoL, kRhoc * Exp(lnV)};
}

/// The temperature where the auxiliary ps is e^lnp, by Newton's method on
/// 1/T, along which ln ps is nearly straight; from the Clausius-Clapeyron
/// line through the normal boiling point.
double AncillaryTemperature(double lnp)
{
    const double lnPc = Log(kPc);
    double x = 1.0 / 373.124 - (lnp - Log(0.101325)) / 4900.0;  // 1/T
    for (int step = 0; step < 20; ++step) {
        double tK = 1.0 / x;
        if (!(tK > 0.5 * kTt))
            tK = 0.5 * kTt;
        if (!(tK < kTc))
            tK = kTc * (1.0 - 1e-12);
        const double th = 1.0 - tK / kTc, s = std::sqrt(th);
        const double th2 = th * th, th3 = th2 * th, th4 = th3 * th;
        const double sum = kPsA[0] * th + kPsA[1] * th * s + kPsA[2] * th3 + kPsA[3] * th3 * s +
                           kPsA[4] * th4 + kPsA[5] * th4 * th3 * s;
        const double dsum = kPsA[0] + 1.5 * kPsA[1] * s + 3.0 * kPsA[2] * th2 +
                            3.5 * kPsA[3] * th2 * s + 4.0 * kPsA[4] * th3 +
                            7.5 * kPsA[5] * th3 * th3 * s;  // d sum / d theta
        const double f = lnPc + kTc / tK * sum - lnp;
        // ln ps - ln pc = Tc x sum(1 - 1/(x Tc)); d/dx = Tc sum + dsum / x.
        const double dfdx = kTc * sum + dsum / x;
        const double next = 1.0 / tK - f / dfdx;
        const bool done = std::fabs(next - x) <= 1e-14 * x;
        x = next;
        if (done)
            break;
    }
    return std::fmin(std::fmax(1.0 / x, kTt), kTc * (1.0 - 1e-12));
}

// ---------------------------------------------------------------------------
// Density.

/// The highest density searched: about 5.7 GPa at 273 K, far past the
/// equation's 1 GPa.
constexpr double kRhoMax = 1600.0;
constexpr int kMaxSteps = 100;

/// A Newton step this small, relative, ends an iteration: the error after
/// it is its square, far below the rounding of the terms, and further steps
/// would only wander in that rounding.
constexpr double kConverged = 1e-12;

/// Newton on p(rho) - p from x, kept inside [lo, hi] where p(lo) < p <
/// p(hi) and p increases; bisection where a step would leave the bracket
/// or would not halve it every other step.
double SolveBracketed(const Isotherm& iso, double p, double lo, double hi, double x,
                      const PressureSlope* atX = nullptr)
{
    double dxOld = hi - lo, dx = dxOld;
    for (int step = 0; step < kMaxSteps; ++step) {
        const PressureSlope s = step == 0 && atX ? *atX : PressureAt(iso, x);
        const double f = s.p - p;
        if (f == 0.0)
            return x;
        if (f < 0.0)
            lo = x;
        else
            hi = x;
        const double newton = x - f / s.dpdrho;
        double next;
        const bool bisect = !(s.dpdrho > 0.0) || !(newton >= lo && newton <= hi) ||
                            std::fabs(2.0 * f) > std::fabs(dxOld * s.dpdrho);
        next = bisect ? 0.5 * (lo + hi) : newton;
        dxOld = dx;
        dx = next - x;
        x = next;
        if ((!bisect && std::fabs(dx) <= kConverged * x) ||
            hi - lo <= 2.0 * std::numeric_limits<double>::epsilon() * x)
            return x;
    }
    return x;
}

/// A start for a root at low density: p = R T rho + c rho^2, the ideal gas
/// with one virial term, through (rho1, p1), solved for p; inside (lo, hi).
double VirialStart(const Isotherm& iso, double p, double rho1, double p1, double lo, double hi)
{
    const double c = (p1 - iso.rt * rho1) / (rho1 * rho1);
    const double disc = iso.rt * iso.rt + 4.0 * c * p;
    const double x = disc > 0.0 ? 2.0 * p / (iso.rt + std::sqrt(disc)) : NAN;
    return x > lo && x < hi ? x : 0.5 * (lo + hi);
}

/// The spinodal between a (dp/drho > 0 side) and b (dp/drho <= 0): where
/// dp/drho = 0, by bisection on its sign, with p there.
PressureSlope SpinodalBetween(const Isotherm& iso, double a, double b, double* rho)
{
    for (int step = 0; step < kMaxSteps && std::fabs(b - a) > 1e-12 * std::fabs(a); ++step) {
        const double m = 0.5 * (a + b);
        if (PressureAt(iso, m).dpdrho > 0.0)
            a = m;
        else
            b = m;
    }
    *rho = a;
    return PressureAt(iso, a);
}

/// The liquid (dense) root at T < Tc from near the saturated liquid rho0:
/// upward when p(rho0) <= p, else downward, metastable, to the spinodal.
double LiquidRoot(const Isotherm& iso, double p, double rho0)
{
    const PressureSlope s0 = PressureAt(iso, rho0);
    if (s0.p <= p) {
        // p rises and is convex above the saturated liquid, so the tangent
        // at rho0 reaches p beyond the root: an upper bound.
        double hi = s0.dpdrho > 0.0 ? rho0 + (p - s0.p) / s0.dpdrho : kRhoMax;
        if (!(hi < kRhoMax))
            hi = kRhoMax;
        // Start from the Murnaghan form with K' = 7 (bulk modulus linear
        // in p): close to the root over the whole range, and mostly above
        // it, where it bounds the root by itself.
        const double k0 = rho0 * s0.dpdrho;
        double x = k0 > 0.0 ? rho0 * Pow(1.0 + 7.0 * (p - s0.p) / k0, 1.0 / 7.0) : 0.5 * (rho0 + hi);
        if (!(x > rho0 && x < hi))
            x = 0.5 * (rho0 + hi);
        const PressureSlope sx = PressureAt(iso, x);
        if (sx.p >= p)
            return SolveBracketed(iso, p, rho0, x, x, &sx);
        while (PressureAt(iso, hi).p < p) {
            if (hi >= kRhoMax)
                return kNaN;
            // At least a part in 1e12 of rho0: a first step below rho0's
            // last digit must grow too.
            hi = std::fmin(kRhoMax, rho0 + std::fmax(2.0 * (hi - rho0), 1e-12 * rho0));
        }
        return SolveBracketed(iso, p, x, hi, x, &sx);
    }
    // Below p(rho0): walk down by Newton steps, which stay above the root
    // while p is convex; a step past the spinodal shows as dp/drho <= 0.
    double hi = rho0;
    PressureSlope s = s0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!(s.dpdrho > 0.0))
            return kNaN;
        const double x = hi - (s.p - p) / s.dpdrho;
        if (!(x > 0.0))
            return kNaN;
        if (hi - x <= kConverged * hi)
            return x;  // converged from above
        const PressureSlope sx = PressureAt(iso, x);
        if (sx.dpdrho <= 0.0) {
            double rhoSp = 0;
            const PressureSlope sp = SpinodalBetween(iso, hi, x, &rhoSp);
            if (sp.p > p)
                return kNaN;
            return SolveBracketed(iso, p, rhoSp, hi, 0.5 * (rhoSp + hi));
        }
        if (sx.p <= p)
            return SolveBracketed(iso, p, x, hi, x);
        hi = x;
        s = sx;
    }
    return kNaN;
}

/// The vapour root at T < Tc from near the saturated vapour rho0: the
/// ideal gas below it when p(rho0) >= p, else upward, metastable, to the
/// spinodal.
double VapourRoot(const Isotherm& iso, double p, double rho0)
{
    const PressureSlope s0 = PressureAt(iso, rho0);
    if (s0.p >= p) {
        // On the vapour branch below Tc, p <= rho R T (the attraction
        // wins), so the root lies above p / (R T) and half of that is a
        // lower bound without evaluating it.
        double lo = 0.5 * p / iso.rt;
        if (!(lo < rho0)) {
            lo = 0.5 * rho0;
            for (int step = 0; PressureAt(iso, lo).p >= p; ++step) {
                if (step == kMaxSteps)
                    return kNaN;
                lo *= 0.5;
            }
        }
        return SolveBracketed(iso, p, lo, rho0, VirialStart(iso, p, rho0, s0.p, lo, rho0));
    }
    // Above p(rho0): Newton steps upward stay below the root while p is
    // concave; a step past the spinodal shows as dp/drho <= 0.
    double lo = rho0;
    PressureSlope s = s0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!(s.dpdrho > 0.0))
            return kNaN;
        const double x = lo + (p - s.p) / s.dpdrho;
        if (x - lo <= kConverged * x)
            return x;  // converged from below
        const PressureSlope sx = PressureAt(iso, x);
        if (sx.dpdrho <= 0.0) {
            double rhoSp = 0;
            const PressureSlope sp = SpinodalBetween(iso, lo, x, &rhoSp);
            if (sp.p < p)
                return kNaN;
            return SolveBracketed(iso, p, lo, rhoSp, 0.5 * (lo + rhoSp));
        }
        if (sx.p >= p)
            return SolveBracketed(iso, p, lo, x, x);
        lo = x;
        s = sx;
    }
    return kNaN;
}

/// The one root at T >= Tc, where p rises with rho everywhere.
double FluidRoot(const Isotherm& iso, double p)
{
    const PressureSlope sc = PressureAt(iso, kRhoc);
    if (sc.p == p)
        return kRhoc;
    if (sc.p < p) {
        double hi = sc.dpdrho > 0.0 ? kRhoc + (p - sc.p) / sc.dpdrho : kRhoMax;
        if (!(hi < kRhoMax))
            hi = kRhoMax;
        while (PressureAt(iso, hi).p < p) {
            if (hi >= kRhoMax)
                return kNaN;
            hi = std::fmin(kRhoMax, kRhoc + std::fmax(2.0 * (hi - kRhoc), 1e-12 * kRhoc));
        }
        const double k0 = kRhoc * sc.dpdrho;
        double x = k0 > 0.0 ? kRhoc * Pow(1.0 + 7.0 * (p - sc.p) / k0, 1.0 / 7.0) : 0.5 * (kRhoc + hi);
        if (!(x > kRhoc && x < hi))
            x = 0.5 * (kRhoc + hi);
        return SolveBracketed(iso, p, kRhoc, hi, x);
    }
    double lo = std::fmin(0.5 * p / iso.rt, 0.5 * kRhoc);
    for (int step = 0; PressureAt(iso, lo).p >= p; ++step) {
        if (step == kMaxSteps)
            return kNaN;
        lo *= 0.5;
    }
    return SolveBracketed(iso, p, lo, kRhoc, VirialStart(iso, p, kRhoc, sc.p, lo, kRhoc));
}

// ---------------------------------------------------------------------------
// Saturation.

/// The Maxwell state on an isotherm below Tc from starting densities, by
/// Newton's method on equal pressure and equal Gibbs energy in the form of
/// Akasaka (2008, J. Therm. Sci. Tech. 3, 442): J = delta(1 + delta phi_d)
/// and K = delta phi_d + phi + ln delta equal in both phases.
Saturation MaxwellFrom(const Isotherm& iso, double rhoL, double rhoV)
{
    double dl = rhoL / kRhoc, dv = rhoV / kRhoc;
    for (int step = 0; step < kMaxSteps; ++step) {
        const Residual l = Evaluate<false>(iso, dl), v = Evaluate<false>(iso, dv);
        const double jl = dl * (1.0 + dl * l.d), jv = dv * (1.0 + dv * v.d);
        const double kl = dl * l.d + l.phi, kv = dv * v.d + v.phi;
        const double jdl = 1.0 + 2.0 * dl * l.d + dl * dl * l.dd;
        const double jdv = 1.0 + 2.0 * dv * v.d + dv * dv * v.dd;
        const double kdl = 2.0 * l.d + dl * l.dd + 1.0 / dl;
        const double kdv = 2.0 * v.d + dv * v.dd + 1.0 / dv;
        const double dj = jv - jl;
        const double dk = kv - kl + Log(dv / dl);
        const double det = jdv * kdl - jdl * kdv;
        if (!(det != 0.0) || !std::isfinite(det))
            break;
        const double stepL = (dk * jdv - dj * kdv) / det;
        const double stepV = (dk * jdl - dj * kdl) / det;
        // Keep the two phases apart and positive.
        double nl = dl + stepL, nv = dv + stepV;
        if (!(nv > 0.0))
            nv = 0.5 * dv;
        if (!(nl > 1.0))
            nl = 0.5 * (dl + 1.0);
        if (!(nv < 1.0))
            nv = 0.5 * (dv + 1.0);
        // Newton's steps shrink quadratically: after one of 1e-12 the
        // error is at the rounding of the terms.
        const bool done = std::fabs(nl - dl) <= kConverged * nl && std::fabs(nv - dv) <= kConverged * nv;
        dl = nl;
        dv = nv;
        if (done)
            break;
    }
    // The pressure from the vapour: the liquid's 1 + delta phi_d is a
    // difference of nearly equal numbers at low temperatures, the vapour's
    // is close to 1.
    return {PressureAt(iso, dv * kRhoc).p, dl * kRhoc, dv * kRhoc};
}

/// The critical point of the equation: at Tc both phases are rhoc.
Saturation CriticalState()
{
    const double p = PressureAt(MakeIsotherm(kTc), kRhoc).p;
    return {p, kRhoc, kRhoc};
}

/// How far the auxiliary ps may be from the Maxwell one, relative: past
/// this the auxiliary equation alone decides the stable branch.
constexpr double kAncillaryMargin = 1e-3;

}  // namespace

Residual ResidualPart(double delta, double tau)
{
    return Evaluate<true>(MakeIsotherm(kTc / tau), delta);
}

Ideal IdealPart(double delta, double tau)
{
    Ideal i;
    i.phi = Log(delta) + kN0[0] + kN0[1] * tau + kN0[2] * Log(tau);
    i.t = kN0[1] + kN0[2] / tau;
    i.tt = -kN0[2] / (tau * tau);
    for (int k = 0; k < 5; ++k) {
        const double g = kGamma0[k], e = Exp(-g * tau), one = 1.0 - e;
        i.phi += kN0[3 + k] * Log(one);
        i.t += kN0[3 + k] * g * (1.0 / one - 1.0);
        i.tt -= kN0[3 + k] * g * g * e / (one * one);
    }
    return i;
}

State StateAt(double rho, double tK)
{
    const Isotherm iso = MakeIsotherm(tK);
    const double delta = rho / kRhoc;
    const Residual r = Evaluate<true>(iso, delta);
    const double dphi = delta * r.d;
    return {rho * iso.rt * (1.0 + dphi), iso.rt * (1.0 + 2.0 * dphi + delta * delta * r.dd),
            rho * kR / 1000.0 * (1.0 + dphi - delta * iso.tau * r.dt)};
}

double Density(double tK, double pMPa, Branch branch)
{
    if (!(tK > 0.0) || !(pMPa > 0.0) || !std::isfinite(tK) || !std::isfinite(pMPa))
        return kNaN;
    const Isotherm iso = MakeIsotherm(tK);
    if (tK >= kTc)
        return FluidRoot(iso, pMPa);
    const Ancillary anc = AncillaryAt(tK);
    switch (branch) {
    case Branch::Liquid:
        return LiquidRoot(iso, pMPa, anc.rhoL);
    case Branch::Vapour:
        return VapourRoot(iso, pMPa, anc.rhoV);
    case Branch::Stable:
        break;
    }
    if (pMPa > anc.p * (1.0 + kAncillaryMargin))
        return LiquidRoot(iso, pMPa, anc.rhoL);
    if (pMPa < anc.p * (1.0 - kAncillaryMargin))
        return VapourRoot(iso, pMPa, anc.rhoV);
    // Close to the saturation line: the Maxwell state decides, and its
    // densities bound the roots.
    if (tK < kTt)
        return pMPa >= anc.p ? LiquidRoot(iso, pMPa, anc.rhoL) : VapourRoot(iso, pMPa, anc.rhoV);
    const Saturation sat = MaxwellFrom(iso, anc.rhoL, anc.rhoV);
    return pMPa >= sat.p ? LiquidRoot(iso, pMPa, sat.rhoL) : VapourRoot(iso, pMPa, sat.rhoV);
}

Saturation SaturationAt(double tK)
{
    if (!(tK >= kTt && tK <= kTc))
        return {kNaN, kNaN, kNaN};
    if (tK == kTc)
        return CriticalState();
    const Ancillary anc = AncillaryAt(tK);
    return MaxwellFrom(MakeIsotherm(tK), anc.rhoL, anc.rhoV);
}

double SaturationTemperature(double pMPa)
{
    // The ends of the line, once: constants of the equation.
    static const Saturation triple = SaturationAt(kTt);
    static const Saturation critical = CriticalState();
    if (!(pMPa >= triple.p && pMPa <= std::fmax(kPc, critical.p)))
        return kNaN;
    if (pMPa == triple.p)
        return kTt;
    if (pMPa >= critical.p)
        return kTc;
    // Newton on ln ps(T) with the Clapeyron slope, inside [Tt, Tc]:
    // d ln ps / dT = (h'' - h') / (T (v'' - v') ps), where the ideal part
    // cancels from h'' - h'.
    const double target = Log(pMPa);
    double lo = kTt, hi = kTc;
    double t = AncillaryTemperature(target);
    const Ancillary anc = AncillaryAt(t);
    double rhoL = anc.rhoL, rhoV = anc.rhoV;
    for (int step = 0; step < kMaxSteps; ++step) {
        const Isotherm iso = MakeIsotherm(t);
        const Saturation sat = MaxwellFrom(iso, rhoL, rhoV);
        rhoL = sat.rhoL;
        rhoV = sat.rhoV;
        const double f = Log(sat.p) - target;
        if (f == 0.0)
            return t;
        if (f < 0.0)
            lo = t;
        else
            hi = t;
        const double dl = rhoL / kRhoc, dv = rhoV / kRhoc;
        const Residual l = Evaluate<true>(iso, dl), v = Evaluate<true>(iso, dv);
        const double dh = iso.rt * 1000.0 *
                          (iso.tau * (v.t - l.t) + dv * v.d - dl * l.d);  // kJ/kg
        const double dvol = 1.0 / rhoV - 1.0 / rhoL;                    // m3/kg
        const double slope = dh / (t * dvol) / 1000.0 / sat.p;         // 1/K
        double next = t - f / slope;
        if (!(next >= lo && next <= hi))
            next = 0.5 * (lo + hi);
        const bool done = std::fabs(next - t) <= kConverged * t;
        t = next;
        if (done || hi - lo <= 4.0 * std::numeric_limits<double>::epsilon() * t)
            break;
    }
    return t;
}

}  // namespace quenwell::eos::iapws95
