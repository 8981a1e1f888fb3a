// Group statistics against values worked out by hand, and w90 against its
// definition tried on every interval.
#include "table/statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using quenwell::table::Describe;
using quenwell::table::DescribeSorted;
using quenwell::table::NarrowestWidth;
using quenwell::table::SortValues;
using quenwell::table::Statistics;
using quenwell::table::W90Count;

struct Fixture {
    const char* name;
    std::vector<double> values;
    double mean;
    double sd;  // NaN: no sd (fewer than two values)
    double median, min, max, w90;
};

// sd by hand: sqrt(sum of squared deviations / (n - 1)).
const Fixture kFixtures[] = {
    {"odd", {3, 1, 2}, 2, 1, 2, 1, 3, 2},
    {"even", {4, 1, 3, 2}, 2.5, std::sqrt(5.0 / 3), 2.5, 1, 4, 3},
    {"one value", {-7.5}, -7.5, NAN, -7.5, -7.5, -7.5, 0},
    {"two values", {-21.2, -30}, -25.6, 6.2225396744416183, -25.6, -30, -21.2, 8.8},
    // ten values: nine must lie inside, so the outlier is left out
    {"ten with an outlier", {0, 1, 2, 3, 4, 5, 6, 7, 8, 100}, 13.6, 30.467468990165013, 4.5, 0,
     100, 8},
    // eleven: ceil(9.9) = 10 must lie inside, so one outlier at most
    {"eleven, two outliers", {-50, 0, 1, 2, 3, 4, 5, 6, 7, 8, 60}, 4.181818181818182,
     24.72172397636614, 4, -50, 60, 58},
    // Th around 400 degrees C with a spread of tenths: a naive sum of squares
    // loses about eight digits of the sd here
    {"offset 400", {400.1, 400.2, 400.3, 400.4}, 400.25, std::sqrt(0.05 / 3), 400.25, 400.1,
     400.4, 0.3},
    {"offset 1e9", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, 1e9 + 10, std::sqrt(30.0), 1e9 + 10,
     1e9 + 4, 1e9 + 16, 12},
};

TEST(Describe, MatchesHandWorkedGroups)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        std::vector<double> v = f.values;
        const Statistics s = Describe(v);
        const double tol = 1e-12 * std::max(1.0, std::fabs(f.mean));
        EXPECT_EQ(s.count, f.values.size());
        EXPECT_NEAR(s.mean, f.mean, tol);
        if (std::isnan(f.sd)) {
            EXPECT_FALSE(s.sd);
        } else {
            ASSERT_TRUE(s.sd);
            EXPECT_NEAR(*s.sd, f.sd, 1e-12 * std::max(1.0, f.sd));
        }
        EXPECT_NEAR(s.median, f.median, tol);
        EXPECT_EQ(s.min, f.min);
        EXPECT_EQ(s.max, f.max);
        EXPECT_EQ(s.range, f.max - f.min);
        EXPECT_NEAR(s.w90, f.w90, tol);
    }
}

TEST(Describe, IdenticalValuesGiveThatValueAndNoSpread)
{
    // 0.1 is not exact in binary; a plain sum / n gives 0.10000000000000002
    // for some counts
    for (std::size_t n : {2u, 3u, 7u, 10u, 1000u}) {
        for (double x : {0.1, -21.2, 399.7}) {
            std::vector<double> v(n, x);
            const Statistics s = Describe(v);
            EXPECT_EQ(s.mean, x) << n << " x " << x;
            EXPECT_EQ(s.median, x);
            EXPECT_EQ(*s.sd, 0.0);
            EXPECT_EQ(s.range, 0.0);
            EXPECT_EQ(s.w90, 0.0);
        }
    }
}

TEST(Describe, NoValuesDescribeNothing)
{
    std::vector<double> v;
    const Statistics s = Describe(v);
    EXPECT_EQ(s.count, 0u);
    EXPECT_FALSE(s.sd);
}

TEST(W90Count, IsTheCeilingOfNineTenths)
{
    // k, ceil(0.9 k) by hand
    const std::size_t cases[][2] = {{1, 1}, {2, 2},  {3, 3},  {9, 9},   {10, 9},
                                    {11, 10}, {19, 18}, {20, 18}, {21, 19}, {100, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(W90Count(c[0]), c[1]) << "k = " << c[0];
}

// The definition itself: every interval between two of the values, counting
// what it holds; the narrowest that holds at least 9/10 of them.
double BruteForceW90(const std::vector<double>& values)
{
    const std::size_t k = values.size();
    double best = INFINITY;
    for (double a : values)
        for (double b : values) {
            if (b < a)
                continue;
            std::size_t inside = 0;
            for (double v : values)
                inside += v >= a && v <= b;
            if (inside * 10 >= 9 * k)
                best = std::min(best, b - a);
        }
    return best;
}

TEST(Describe, W90AgreesWithTheDefinitionOnRandomGroups)
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_int_distribution<int> coarse(0, 30);  // ties are common
    std::normal_distribution<double> fine(380.0, 12.0);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<double> v(size(random));
        for (double& x : v)
            x = trial % 2 ? coarse(random) : fine(random);
        const std::vector<double> original = v;
        EXPECT_EQ(Describe(v).w90, BruteForceW90(original)) << "trial " << trial;
    }
}

// A group kept elsewhere (the web page keeps its values outside the engine)
// is read a slice at a time, never whole, and described as in memory.
TEST(Describe, SortedValuesKeptElsewhereAreReadASliceAtATime)
{
    std::mt19937_64 random(22);
    std::uniform_int_distribution<int> coarse(0, 300);
    for (const std::size_t n : {std::size_t{10007}, std::size_t{20000}}) {
        std::vector<double> sorted(n);
        for (double& x : sorted)
            x = coarse(random) / 10.0 - 15.0;
        SortValues(sorted);
        std::size_t widest = 0;
        const Statistics s = DescribeSorted(n, [&](std::size_t from, std::size_t count, double* into) {
            widest = std::max(widest, count);
            std::copy_n(sorted.begin() + static_cast<std::ptrdiff_t>(from), count, into);
        });
        EXPECT_LE(widest, 4096u);
        EXPECT_EQ(s.count, n);
        EXPECT_EQ(s.min, sorted.front());
        EXPECT_EQ(s.max, sorted.back());
        EXPECT_EQ(s.median, n % 2 ? sorted[n / 2] : sorted[n / 2 - 1] / 2 + sorted[n / 2] / 2);
        EXPECT_EQ(s.w90, NarrowestWidth(sorted, W90Count(n)));
        long double sum = 0;
        for (double x : sorted)
            sum += x;
        EXPECT_NEAR(s.mean, static_cast<double>(sum / n), 1e-12);
    }
    // -0 before +0, as the web page's worker sorts, whatever the order given.
    for (std::vector<double> v : {std::vector<double>{0.0, -0.0}, std::vector<double>{-0.0, 0.0}}) {
        const Statistics s = Describe(v);
        EXPECT_TRUE(std::signbit(s.min));
        EXPECT_FALSE(std::signbit(s.max));
    }
}

// A long group (a big table's) is sorted by another method than a short
// one: it must leave the same order and the same statistics.
TEST(Describe, LongGroupsAreSortedInPlaceAsShortOnes)
{
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> pick(0, 5);
    std::normal_distribution<double> fine(-20.0, 15.0);
    for (const std::size_t n : {std::size_t{5000}, std::size_t{100001}}) {
        std::vector<double> v(n);
        for (double& x : v) {
            const double kinds[] = {fine(random), std::round(fine(random) * 10) / 10, -0.0, 0.0,
                                    -1e300 * fine(random), 4.9e-324 * pick(random)};
            x = kinds[pick(random)];
        }
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        const Statistics s = Describe(v);
        ASSERT_TRUE(v == sorted) << n;  // == takes -0 for 0, as the statistics do
        EXPECT_EQ(s.min, sorted.front());
        EXPECT_EQ(s.max, sorted.back());
        EXPECT_EQ(s.median, n % 2 ? sorted[n / 2] : sorted[n / 2 - 1] / 2 + sorted[n / 2] / 2);
        EXPECT_EQ(s.w90, quenwell::table::NarrowestWidth(sorted, W90Count(n)));
    }
}

}  // namespace

// Finite values far beyond any temperature (a table's cell such as 1e188
// reads as a number): every statistic stays a finite number, not inf or nan
// from a sum or a square that overflows.
TEST(Describe, HugeFiniteValuesGiveFiniteStatistics)
{
    const std::vector<std::vector<double>> groups = {
        {148.2, 1.6666666666666667e188, 146.5},
        {1e300, 1e300, 1e300},
        {-1e306, 1e306, 0.5},
        {1.7e308, 1.7e308, 1.6e308, 1.75e308},
    };
    for (std::vector<double> v : groups) {
        const Statistics s = Describe(v);
        SCOPED_TRACE(s.max);
        EXPECT_TRUE(std::isfinite(s.mean));
        EXPECT_GE(s.mean, s.min);
        EXPECT_LE(s.mean, s.max);
        ASSERT_TRUE(s.sd.has_value());
        EXPECT_TRUE(std::isfinite(*s.sd));
        EXPECT_GE(*s.sd, 0.0);
        EXPECT_TRUE(std::isfinite(s.range));
        EXPECT_TRUE(std::isfinite(s.w90));
    }
    std::vector<double> three = {1e300, 2e300, 3e300};
    EXPECT_NEAR(*Describe(three).sd / 1e300, 1.0, 1e-12);
}
