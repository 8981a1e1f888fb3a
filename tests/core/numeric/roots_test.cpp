#include "core/numeric/roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace quenwell::numeric {
namespace {

struct RootCase {
    const char* name;
    double (*f)(double);
    double (*df)(double);
    double a, b, root;
};

// Smooth roots, a root at a bracket end, a flat (triple) root where Newton
// alone crawls, and a function whose Newton step overshoots the bracket.
const RootCase kCases[] = {
    {"cubic", [](double x) { return x * x * x - 2.0; }, [](double x) { return 3.0 * x * x; }, 0.0,
     4.0, 1.2599210498948732},
    {"end", [](double x) { return x - 1.0; }, [](double) { return 1.0; }, 1.0, 3.0, 1.0},
    {"triple", [](double x) { return (x - 0.5) * (x - 0.5) * (x - 0.5); },
     [](double x) { return 3.0 * (x - 0.5) * (x - 0.5); }, -1.0, 3.0, 0.5},
    {"atan", [](double x) { return std::atan(x - 0.25); },
     [](double x) { return 1.0 / (1.0 + (x - 0.25) * (x - 0.25)); }, -20.0, 30.0, 0.25},
};

TEST(Roots, BrentAndNewtonFindTheBracketedRoot)
{
    for (const RootCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const double fa = c.f(c.a), fb = c.f(c.b);
        const double brent = FindRoot(c.f, c.a, c.b, fa, fb);
        const double newton = FindRootNewton(
            [&](double x, double& d) {
                d = c.df(x);
                return c.f(x);
            },
            c.a, c.b, fa, fb);
        // The triple root is only determined to the cube root of the
        // rounding error of f.
        const double tol = std::string_view(c.name) == "triple" ? 1e-5 : 1e-15;
        EXPECT_NEAR(brent, c.root, tol);
        EXPECT_NEAR(newton, c.root, tol);
        EXPECT_GE(newton, std::fmin(c.a, c.b));
        EXPECT_LE(newton, std::fmax(c.a, c.b));
    }
}

// From a start anywhere in the bracket, on the same increasing cases; an end
// is evaluated only when a step heads past it, and a bracket without a root
// gives NaN.
TEST(Roots, IncreasingRootFromAStart)
{
    for (const RootCase& c : kCases) {
        for (double start : {c.a, 0.5 * (c.a + c.b), c.b, c.root + 1e-3}) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(start));
            const double root = FindIncreasingRoot(
                [&](double x, double& d) {
                    d = c.df(x);
                    return c.f(x);
                },
                c.a, c.b, start, 1e-15);
            EXPECT_NEAR(root, c.root, std::string_view(c.name) == "triple" ? 1e-5 : 1e-14);
        }
    }
    int calls = 0;
    const auto line = [&calls](double x, double& d) {
        ++calls;
        d = 1.0;
        return x - 2.0;
    };
    EXPECT_EQ(FindIncreasingRoot(line, 0.0, 100.0, 1.5, 1e-15), 2.0);
    EXPECT_EQ(calls, 2);  // the start, then the root: neither end
    EXPECT_TRUE(std::isnan(FindIncreasingRoot(line, 3.0, 10.0, 5.0, 1e-15)));
    EXPECT_TRUE(std::isnan(FindIncreasingRoot(line, -10.0, 1.0, -5.0, 1e-15)));
}

}  // namespace
}  // namespace quenwell::numeric
