// IAPWS-95 against the check values of Wagner & Pruß (2002) and of the
// release (the Helmholtz energy at one state, single-phase states, the
// saturation line), densities from (T, p) on both branches, and a dense
// sweep proving that the density solve converges on the right branch
// everywhere the tools ask for one.
#include "core/eos/water/iapws95.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace {

using namespace quenwell::eos::iapws95;

constexpr double kKelvin = 273.15;

// The printed digits: within half a unit of the last digit shown, relative
// (nine or ten significant digits).
void ExpectDigits(double got, double printed, double rel, const char* what)
{
    EXPECT_NEAR(got, printed, rel * std::fabs(printed)) << what;
}

TEST(Iapws95, HelmholtzEnergyAndDerivativesAtTheCheckState)
{
    // T = 500 K, rho = 838.025 kg/m3.
    const double delta = 838.025 / kRhoc, tau = kTc / 500.0;
    const Ideal o = IdealPart(delta, tau);
    const Residual r = ResidualPart(delta, tau);
    const struct {
        const char* what;
        double got, expected;
    } cases[] = {
        {"phi0", o.phi, 0.204797733e1},         {"phi0_tau", o.t, 0.904611106e1},
        {"phi0_tautau", o.tt, -0.193249185e1},  {"phir", r.phi, -0.342693206e1},
        {"phir_delta", r.d, -0.364366650},      {"phir_deltadelta", r.dd, 0.856063701},
        {"phir_tau", r.t, -0.581403435e1},      {"phir_tautau", r.tt, -0.223440737e1},
        {"phir_deltatau", r.dt, -0.112176915e1},
    };
    for (const auto& c : cases)
        ExpectDigits(c.got, c.expected, 1e-8, c.what);
}

// cv, the speed of sound and the entropy from the public parts, as the
// release defines them: every derivative of both parts is in one of them.
struct Caloric {
    double cv, w, s;
};

Caloric CaloricAt(double rho, double tK)
{
    const double delta = rho / kRhoc, tau = kTc / tK;
    const Ideal o = IdealPart(delta, tau);
    const Residual r = ResidualPart(delta, tau);
    const double cvR = -tau * tau * (o.tt + r.tt);
    const double a = 1.0 + delta * r.d - delta * tau * r.dt;
    const double w2 = kR * 1000.0 * tK *
                      (1.0 + 2.0 * delta * r.d + delta * delta * r.dd - a * a / (tau * tau * (o.tt + r.tt)));
    return {kR * cvR, std::sqrt(w2), kR * (tau * (o.t + r.t) - o.phi - r.phi)};
}

TEST(Iapws95, SingleStatesOfTheCheckTable)
{
    const struct {
        double tK, rho, p, cv, w, s;
    } cases[] = {
        {300, 996.556, 0.992418352e-1, 0.413018112e1, 0.150151914e4, 0.393062643},
        {300, 1005.308, 0.200022515e2, 0.406798347e1, 0.153492501e4, 0.387405401},
        {300, 1188.202, 0.700004704e3, 0.346135580e1, 0.244357992e4, 0.132609616},
        {500, 0.435, 0.999679423e-1, 0.150817541e1, 0.548314253e3, 0.794488271e1},
        {500, 4.532, 0.999938125, 0.166991025e1, 0.535739001e3, 0.682502725e1},
        {500, 838.025, 0.100003858e2, 0.322106219e1, 0.127128441e4, 0.256690919e1},
        {500, 1084.564, 0.700000405e3, 0.307437693e1, 0.241200877e4, 0.203237509e1},
        {647, 358.0, 0.220384756e2, 0.618315728e1, 0.252145078e3, 0.432092307e1},
        {900, 0.241, 0.100062559, 0.175890657e1, 0.724027147e3, 0.916653194e1},
        {900, 52.615, 0.200000690e2, 0.193510526e1, 0.698445674e3, 0.659070225e1},
        {900, 870.769, 0.700000006e3, 0.266422350e1, 0.201933608e4, 0.417223802e1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tK << " K, " << c.rho << " kg/m3");
        const State st = StateAt(c.rho, c.tK);
        const Caloric cal = CaloricAt(c.rho, c.tK);
        ExpectDigits(st.p, c.p, 6e-9, "p");
        ExpectDigits(cal.cv, c.cv, 6e-9, "cv");
        ExpectDigits(cal.w, c.w, 6e-9, "w");
        ExpectDigits(cal.s, c.s, 6e-9, "s");
        // Back from (T, p): the density the state was given at.
        ExpectDigits(Density(c.tK, st.p), c.rho, 1e-12, "rho(T, p)");
    }
}

TEST(Iapws95, PressureDerivativesAreThoseOfThePressure)
{
    // Central differences of p itself, on both sides of the critical
    // isotherm and on the liquid, vapour and dense branches.
    for (auto [rho, tK] : {std::pair{996.556, 300.0}, std::pair{4.532, 500.0},
                           std::pair{358.0, 647.0}, std::pair{322.0, 700.0},
                           std::pair{870.769, 900.0}}) {
        const State st = StateAt(rho, tK);
        const double hr = rho * 1e-6, ht = 1e-4;
        const double dpdrho = (StateAt(rho + hr, tK).p - StateAt(rho - hr, tK).p) / (2 * hr);
        const double dpdT = (StateAt(rho, tK + ht).p - StateAt(rho, tK - ht).p) / (2 * ht);
        EXPECT_NEAR(st.dpdrho, dpdrho, 1e-6 * std::fabs(dpdrho) + 1e-9) << rho << ", " << tK;
        EXPECT_NEAR(st.dpdT, dpdT, 1e-6 * std::fabs(dpdT)) << rho << ", " << tK;
    }
}

TEST(Iapws95, SaturationOfTheCheckTable)
{
    const struct {
        double tK, p, rhoL, rhoV;
    } cases[] = {
        {275, 0.698451167e-3, 0.999887406e3, 0.550664919e-2},
        {450, 0.932203564, 0.890341250e3, 0.481200360e1},
        {625, 0.169082693e2, 0.567090385e3, 0.118290280e3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tK << " K");
        const Saturation s = SaturationAt(c.tK);
        ExpectDigits(s.p, c.p, 6e-9, "ps");
        ExpectDigits(s.rhoL, c.rhoL, 6e-9, "rho'");
        ExpectDigits(s.rhoV, c.rhoV, 6e-9, "rho''");
        EXPECT_NEAR(SaturationTemperature(s.p), c.tK, 1e-9 * c.tK);
    }
}

TEST(Iapws95, SaturationLineToTheCriticalPoint)
{
    // Equal pressure and Gibbs energy in both phases, and Tsat(ps(T)) = T,
    // from the triple point to a millikelvin below Tc; at Tc both phases
    // are the critical density.
    for (double tK = kTt; tK < kTc; tK += tK < 640 ? 3.7 : 0.37) {
        for (double t : {tK, kTc - (kTc - tK) * 1e-4}) {
            SCOPED_TRACE(testing::Message() << "T = " << t);
            const Saturation s = SaturationAt(t);
            ASSERT_GT(s.rhoL, s.rhoV);
            const double pl = StateAt(s.rhoL, t).p, pv = StateAt(s.rhoV, t).p;
            // The liquid's p is rho R T (1 + delta phi_d), a small
            // difference at low T: to 12 digits of rho R T.
            EXPECT_NEAR(pl, s.p, 1e-9 * s.p + 1e-12 * s.rhoL * kR * t / 1000);
            EXPECT_NEAR(pv, s.p, 1e-12 * s.p);
            const auto g = [t](double rho) {  // g/(RT) without the ideal part's common terms
                const double delta = rho / kRhoc;
                const Residual r = ResidualPart(delta, kTc / t);
                return std::log(delta) + r.phi + delta * r.d;
            };
            EXPECT_NEAR(g(s.rhoL), g(s.rhoV), 1e-11);
            EXPECT_NEAR(SaturationTemperature(s.p), t, 1e-10 * t);
        }
    }
    const Saturation c = SaturationAt(kTc);
    EXPECT_EQ(c.rhoL, kRhoc);
    EXPECT_EQ(c.rhoV, kRhoc);
    EXPECT_NEAR(c.p, kPc, 1e-5);
    EXPECT_EQ(SaturationTemperature(c.p), kTc);
    EXPECT_EQ(SaturationTemperature(SaturationAt(kTt).p), kTt);
}

// Within a few units in the last place of the saturation line the stable
// density is the liquid's or the vapour's, even where p differs from
// p(rho') by less than rho' can resolve (this used to loop for ever).
TEST(Iapws95, DensityRightAtTheSaturationLine)
{
    for (double p : {0.1, 1.0, 10.0}) {
        const double ts = SaturationTemperature(p);
        const Saturation s = SaturationAt(ts);
        for (int ulps = -64; ulps <= 64; ++ulps) {
            double t = ts;
            for (int i = 0; i < std::abs(ulps); ++i)
                t = std::nextafter(t, ulps < 0 ? 0.0 : kTc);
            const double rho = Density(t, p);
            SCOPED_TRACE(testing::Message() << "p " << p << " T " << t);
            EXPECT_TRUE(std::fabs(rho / s.rhoL - 1.0) < 1e-9 || std::fabs(rho / s.rhoV - 1.0) < 1e-6)
                << rho;
        }
    }
}

TEST(Iapws95, OutsideTheirRangeTheFunctionsAnswerNaN)
{
    const double nan = std::nan("");
    for (double t : {kTt - 0.01, kTc + 1e-9, nan, -1.0})
        EXPECT_TRUE(std::isnan(SaturationAt(t).p)) << t;
    for (double p : {1e-4, 22.1, nan, -1.0, 0.0})
        EXPECT_TRUE(std::isnan(SaturationTemperature(p))) << p;
    for (auto [t, p] : {std::pair{nan, 1.0}, std::pair{300.0, nan}, std::pair{0.0, 1.0},
                        std::pair{300.0, 0.0}, std::pair{300.0, -1.0}, std::pair{HUGE_VAL, 1.0},
                        std::pair{300.0, HUGE_VAL}})
        EXPECT_TRUE(std::isnan(Density(t, p))) << t << ", " << p;
}

TEST(Iapws95, DensityAtTheRegressionPoints)
{
    const struct {
        double tC, pBar, rho;
    } cases[] = {
        {25, 1, 997.047039},
        {335.109353, 5000, 973.398051},
        {25, 5000, 1149.422454},
        {285.544489, 1660, 880.293052},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Density(c.tC + kKelvin, c.pBar / 10.0), c.rho, 1e-9 * c.rho)
            << c.tC << " C, " << c.pBar << " bar";
    // The pure-water rows of the brine model's checks (density at 1e-7).
    for (auto [tC, pBar, rho] : {std::tuple{25.0, 10.0, 997.452667}, std::tuple{250.0, 2000.0, 927.348922}})
        EXPECT_NEAR(Density(tC + kKelvin, pBar / 10.0), rho, 1e-7 * rho) << tC << " C";
}

TEST(Iapws95, SaturationUnderPureWaterInclusions)
{
    // Ph and the bulk density of pure-water inclusions homogenizing at Th:
    // the Maxwell ps and rho' (to 1e-7, as the brine model's checks give them).
    const struct {
        double thC, phBar, rhoL;
    } cases[] = {
        {100, 1.014179967, 958.349052},
        {200, 15.549279, 864.658102},
        {300, 85.879049, 712.135639},
        {350, 165.294151, 574.706518},
    };
    for (const auto& c : cases) {
        const Saturation s = SaturationAt(c.thC + kKelvin);
        EXPECT_NEAR(s.p * 10.0, c.phBar, 1e-7 * c.phBar) << c.thC;
        EXPECT_NEAR(s.rhoL, c.rhoL, 1e-7 * c.rhoL) << c.thC;
        EXPECT_NEAR(SaturationTemperature(c.phBar / 10.0), c.thC + kKelvin, 1e-6) << c.thC;
    }
}

TEST(Iapws95, MetastableBranchesEndAtTheirSpinodals)
{
    // 450 K: ps = 0.932 MPa. A liquid stretched below ps and a vapour
    // compressed above it exist a little way, then no longer.
    const Saturation s = SaturationAt(450.0);
    const double liquid = Density(450.0, 0.5, Branch::Liquid);
    EXPECT_GT(liquid, 800.0);
    EXPECT_LT(liquid, s.rhoL);
    EXPECT_NEAR(StateAt(liquid, 450.0).p, 0.5, 1e-9);
    const double vapour = Density(450.0, 1.0, Branch::Vapour);
    EXPECT_GT(vapour, s.rhoV);
    EXPECT_LT(vapour, 10.0);
    EXPECT_NEAR(StateAt(vapour, 450.0).p, 1.0, 1e-12);
    EXPECT_TRUE(std::isnan(Density(450.0, 5.0, Branch::Vapour)));
    EXPECT_TRUE(std::isnan(Density(640.0, 1.0, Branch::Liquid)));
    // On the stable branch the same states are the other phase.
    EXPECT_LT(Density(450.0, 0.5), s.rhoV);
    EXPECT_GT(Density(450.0, 1.0), s.rhoL);
    // Above Tc every branch is the one fluid.
    EXPECT_EQ(Density(700.0, 30.0, Branch::Liquid), Density(700.0, 30.0, Branch::Vapour));
}

TEST(Iapws95, DensityConvergesOnTheStableBranchEverywhere)
{
    // 0-1000 C and 1 bar-10 kbar on a log grid, 1000-1700 bar every 10
    // bar, and the near-critical square 640-655 K by 20-25 MPa: p(rho, T)
    // gives p back, dp/drho > 0, and the phase is the stable one by the
    // Maxwell saturation.
    std::vector<double> pressures;
    for (int i = 0; i <= 80; ++i)
        pressures.push_back(0.1 * std::pow(10.0, i / 20.0));
    for (double p = 100.0; p <= 170.0; p += 1.0)
        pressures.push_back(p);
    auto check = [](double tK, double p, const Saturation& s) {
        const double rho = Density(tK, p);
        ASSERT_TRUE(std::isfinite(rho)) << tK << " K, " << p << " MPa";
        const State st = StateAt(rho, tK);
        ASSERT_NEAR(st.p, p, 1e-10 * p + 1e-12 * rho * kR * tK) << tK << " K, " << p << " MPa";
        ASSERT_GT(st.dpdrho, 0.0) << tK << " K, " << p << " MPa";
        if (tK < kTc) {
            if (p > s.p)
                ASSERT_GE(rho, s.rhoL * (1 - 1e-12)) << tK << " K, " << p << " MPa";
            else
                ASSERT_LE(rho, s.rhoV * (1 + 1e-12)) << tK << " K, " << p << " MPa";
        }
    };
    for (double tK = kKelvin; tK <= 1000.0 + kKelvin; tK += 2.5) {
        const Saturation s = tK < kTt ? SaturationAt(kTt) : SaturationAt(std::fmin(tK, kTc));
        for (double p : pressures)
            check(tK, p, s);
    }
    for (double tK = 640.0; tK <= 655.0; tK += 0.1) {
        const Saturation s = SaturationAt(std::fmin(tK, kTc));
        for (double p = 20.0; p <= 25.0; p += 0.05)
            check(tK, p, s);
        if (tK < kTc) {  // either side of the saturation pressure
            for (double f : {1 - 1e-9, 1 - 1e-6, 1 - 1e-4, 1 + 1e-4, 1 + 1e-6, 1 + 1e-9})
                check(tK, s.p * f, s);
        }
    }
}

}  // namespace
