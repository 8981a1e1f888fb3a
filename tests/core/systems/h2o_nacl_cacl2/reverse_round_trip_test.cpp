// Round trips between temperatures and compositions on random inputs. The
// count per test is QUENWELL_ROUND_TRIPS (1 000 000 in the default build;
// fewer under the sanitizers), and the generator's seed is fixed, so a
// failure names a case that comes back on the next run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/systems/h2o_nacl_cacl2/reverse.h"

namespace quenwell {
namespace {

constexpr long kRoundTrips = QUENWELL_ROUND_TRIPS;

double RelativeError(double actual, double expected)
{
    return expected == 0.0 ? std::fabs(actual) : std::fabs(actual - expected) / std::fabs(expected);
}

// Compositions drawn evenly over XNaCl from 0 to 1 and salinity from 0 to
// 32 wt.% (every reachable salinity is below 31.5): those with an answer
// must come back from it within 1e-9 (relative), until kRoundTrips have.
TEST(ReverseRoundTrip, CompositionsComeBackFromTheirTemperatures)
{
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> xNaCl(0.0, 1.0), salinity(0.0, 32.0);
    double worstX = 0.0, worstS = 0.0;
    long answered = 0, drawn = 0;
    while (answered < kRoundTrips) {
        const double x = xNaCl(random), s = salinity(random);
        ++drawn;
        const Reversal r = Reverse(x, s);
        if (!r.found())
            continue;
        ++answered;
        const Evaluation back = Evaluate(r.tmHH, r.tmIce);
        ASSERT_TRUE(back.accepted()) << "XNaCl=" << x << " salinity=" << s;
        ASSERT_EQ(back.branch, r.branch);
        const double errX = RelativeError(back.xNaCl, x), errS = RelativeError(back.salinity, s);
        ASSERT_LE(errX, 1e-9) << "XNaCl=" << x << " salinity=" << s;
        ASSERT_LE(errS, 1e-9) << "XNaCl=" << x << " salinity=" << s;
        worstX = std::fmax(worstX, errX);
        worstS = std::fmax(worstS, errS);
    }
    std::printf("%ld of %ld drawn compositions answered; worst relative error XNaCl %.3g, "
                "salinity %.3g\n",
                answered, drawn, worstX, worstS);
}

// Temperature pairs drawn evenly over the accepted triangle, and one in ten
// on its edge Tm-ice = Tm-HH (the cotectic points, which an even draw never
// meets): the calculated composition must reverse to the same temperatures
// within 1e-6 degrees C. The exceptions are the documented ones: Tm-HH just
// below -21.2, where the XNaCl law gives more than 1 (no answer), and a
// cotectic point with Tm-HH from -27.23 to -21.81, answered on the ternary
// (which must give the composition back).
TEST(ReverseRoundTrip, TemperaturesComeBackFromTheirComposition)
{
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double worstHH = 0.0, worstIce = 0.0;
    long aboveOne = 0, otherAnswer = 0;
    for (long i = 0; i < kRoundTrips; ++i) {
        const double tmHH = kLowestTemperature + (kEutecticTmHH - kLowestTemperature) * unit(random);
        const double tmIce = i % 10 == 0 ? tmHH : tmHH + (kHighestTmIce - tmHH) * unit(random);
        const Evaluation forward = Evaluate(tmHH, tmIce);
        ASSERT_TRUE(forward.accepted());
        const Reversal r = Reverse(forward.xNaCl, forward.salinity);
        if (forward.xNaCl > 1.0) {
            ASSERT_EQ(r.reason, ReverseReason::XNaClOutsideUnit);
            ++aboveOne;
            continue;
        }
        ASSERT_TRUE(r.found()) << "Tm-HH=" << tmHH << " Tm-ice=" << tmIce << ": "
                               << ReasonText(r.reason);
        if (r.branch != forward.branch) {
            ASSERT_TRUE(tmIce == tmHH && tmHH > -27.232 && tmHH < -21.806 &&
                        r.branch == Branch::Ternary)
                << "Tm-HH=" << tmHH << " Tm-ice=" << tmIce;
            const Evaluation back = Evaluate(r.tmHH, r.tmIce);
            ASSERT_LE(RelativeError(back.salinity, forward.salinity), 1e-9);
            ++otherAnswer;
            continue;
        }
        const double errHH = std::fabs(r.tmHH - tmHH), errIce = std::fabs(r.tmIce - tmIce);
        ASSERT_LE(errHH, 1e-6) << "Tm-HH=" << tmHH << " Tm-ice=" << tmIce;
        ASSERT_LE(errIce, 1e-6) << "Tm-HH=" << tmHH << " Tm-ice=" << tmIce;
        worstHH = std::fmax(worstHH, errHH);
        worstIce = std::fmax(worstIce, errIce);
    }
    std::printf("%ld pairs: worst error Tm-HH %.3g oC, Tm-ice %.3g oC; %ld with XNaCl above 1, "
                "%ld cotectic points answered on the ternary\n",
                kRoundTrips, worstHH, worstIce, aboveOne, otherAnswer);
}

double FromBits(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Any two doubles, as random bit patterns (NaNs, infinities, subnormals,
// huge values) or one of them in range: an answer that gives the
// composition back, or a reason and zero temperatures; never a hang.
TEST(ReverseRoundTrip, AnyDoublesGetAnAnswerOrAReason)
{
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> xNaCl(0.0, 1.0), salinity(0.0, 32.0);
    long answered = 0;
    for (long i = 0; i < kRoundTrips; ++i) {
        const int kind = static_cast<int>(i % 3);
        const double x = kind == 1 ? xNaCl(random) : FromBits(random());
        const double s = kind == 2 ? salinity(random) : FromBits(random());
        const Reversal r = Reverse(x, s);
        if (!r.found()) {
            ASSERT_TRUE(r.tmHH == 0.0 && r.tmIce == 0.0) << "XNaCl=" << x << " salinity=" << s;
            continue;
        }
        ++answered;
        const Evaluation back = Evaluate(r.tmHH, r.tmIce);
        ASSERT_TRUE(back.accepted()) << "XNaCl=" << x << " salinity=" << s;
        ASSERT_LE(RelativeError(back.xNaCl, x), 1e-9) << "XNaCl=" << x << " salinity=" << s;
        ASSERT_LE(RelativeError(back.salinity, s), 1e-9) << "XNaCl=" << x << " salinity=" << s;
    }
    std::printf("%ld of %ld answered\n", answered, kRoundTrips);
}

}  // namespace
}  // namespace quenwell
