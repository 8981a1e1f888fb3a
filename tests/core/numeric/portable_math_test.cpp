// The core's own pow: the C standard's answers for the special inputs, and
// within one unit in the last place of the C library's pow elsewhere (the
// bits are the same on every machine; the web cross-check compares them
// with the WebAssembly build).
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/numeric/portable_math.h"

namespace {

using quenwell::Pow;

TEST(Pow, SpecialInputsAsTheCStandardSays)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
    } cases[] = {
        {2, 0},     {nan, 0},  {1, nan},  {-1, inf}, {0.5, inf}, {2, inf},   {0.5, -inf},
        {2, -inf},  {0, 3},    {-0.0, 3}, {-0.0, 2}, {0, -1},     {-0.0, -1}, {-0.0, -2},
        {inf, 2},   {-inf, 3}, {-inf, 2}, {inf, -1}, {-2, 3},     {-2, 2},    {-2, 0.5},
        {1e300, 2}, {1e-300, 2}, {-1e300, 3}, {2, 1024}, {2, -1075}, {DBL_TRUE_MIN, 0.5},
        {nan, 1},   {2, nan},  {-8, 1.0 / 3},
    };
    for (const Case& c : cases) {
        const double expected = std::pow(c.x, c.y), got = Pow(c.x, c.y);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.x << "^" << c.y;
        } else {
            EXPECT_EQ(got, expected) << c.x << "^" << c.y;
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << c.x << "^" << c.y;
        }
    }
}

TEST(Pow, WithinOneUlpOfTheCLibraryOnTheEquationsInputs)
{
    // The bases and exponents the equations use: the XNaCl law's base with
    // its exponent, and temperatures and ratios to small integer powers.
    std::uint64_t s = 88172645463325252ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        const double base = 0.9 + next();
        const double t = -52.0 + 52.0 * next();
        for (auto [x, y] : {std::pair{base, -4.360578694142731}, std::pair{t, 2.0},
                            std::pair{t, 3.0}, std::pair{next(), 2.0}, std::pair{t, 7.0}}) {
            const double expected = std::pow(x, y), got = Pow(x, y);
            EXPECT_LE(std::fabs(got - expected),
                      std::nextafter(std::fabs(expected), HUGE_VAL) - std::fabs(expected))
                << x << "^" << y;
            differing += got != expected;
        }
    }
    EXPECT_LT(differing, 2000) << "more last-bit differences than a different rounding explains";
}

}  // namespace

namespace {

using quenwell::Hypot;

TEST(Hypot, SpecialInputsAndScaling)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Hypot(inf, nan), inf);
    EXPECT_EQ(Hypot(nan, -inf), inf);
    EXPECT_TRUE(std::isnan(Hypot(nan, 1.0)));
    EXPECT_EQ(Hypot(-3.0, 4.0), 5.0);
    EXPECT_EQ(Hypot(0.0, -0.0), 0.0);
    EXPECT_FALSE(std::signbit(Hypot(-0.0, -0.0)));
    EXPECT_DOUBLE_EQ(Hypot(3e300, 4e300), 5e300);  // no overflow in the squares
    EXPECT_DOUBLE_EQ(Hypot(3e-300, 4e-300), 5e-300);  // no underflow
    EXPECT_EQ(Hypot(1e300, 1.0), 1e300);
    EXPECT_EQ(Hypot(DBL_MAX, DBL_MAX), inf);
}

TEST(Hypot, WithinOneUlpOfTheCLibrary)
{
    std::uint64_t s = 0x9e3779b97f4a7c15ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 200000; ++i) {
        const double x = (next() - 0.5) * 10.0, y = (next() - 0.5) * std::ldexp(1.0, i % 40 - 20);
        const double expected = std::hypot(x, y);
        EXPECT_LE(std::fabs(Hypot(x, y) - expected),
                  std::nextafter(expected, HUGE_VAL) - expected) << x << ", " << y;
    }
}

}  // namespace

namespace {

using quenwell::Exp;
using quenwell::Log;

TEST(ExpLog, SpecialInputsAsTheCStandardSays)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {0.0, -0.0, 1.0, -1.0, 1e-320, -1e-320, 709.78, 709.79, -745.1, -745.2, -708.5,
                     -740.0, 1000.0, -1000.0, inf, -inf, 0x1p-60, -0x1p-60}) {
        EXPECT_EQ(Exp(x), std::exp(x)) << "exp " << x;
    }
    EXPECT_TRUE(std::isnan(Exp(nan)));
    for (double x : {1.0, 2.0, 0.5, inf, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1e-310}) {
        EXPECT_EQ(Log(x), std::log(x)) << "log " << x;
    }
    EXPECT_EQ(Log(0.0), -inf);
    EXPECT_EQ(Log(-0.0), -inf);
    EXPECT_TRUE(std::isnan(Log(-1.0)));
    EXPECT_TRUE(std::isnan(Log(-inf)));
    EXPECT_TRUE(std::isnan(Log(nan)));
}

TEST(ExpLog, WithinOneUlpOfTheCLibrary)
{
    // The equations' arguments: exponentials of -delta^c and of Gaussians
    // (down to underflow), logarithms of densities, temperatures and of
    // numbers near 1, where a log loses digits if it is careless.
    std::uint64_t s = 0x2545f4914f6cdd1dull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    auto ulp = [](double v) { return std::nextafter(std::fabs(v), HUGE_VAL) - std::fabs(v); };
    for (int i = 0; i < 200000; ++i) {
        const double e = (next() - 0.9) * 800.0;
        EXPECT_LE(std::fabs(Exp(e) - std::exp(e)), ulp(std::exp(e))) << "exp " << e;
        for (double x : {next() * 5.0, std::ldexp(next() + 0.5, i % 200 - 100),
                         1.0 + (next() - 0.5) * std::ldexp(1.0, -(i % 50))}) {
            EXPECT_LE(std::fabs(Log(x) - std::log(x)), ulp(std::log(x))) << "log " << x;
        }
    }
}

}  // namespace
