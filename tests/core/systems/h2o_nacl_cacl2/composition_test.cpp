#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/systems/h2o_nacl_cacl2/memoized.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/calculate.h"

namespace quenwell {
namespace {

// Reference values to ten significant digits, with the branch and the two
// texts the calculator shows for them: the equations' edge cases (each range
// bound, each border between branches and the points either side of it, the
// rounding of the texts). They are not output of this code: they were
// evaluated from the published equations and their coefficients in 40-digit
// arithmetic (Python's mpmath; the XNaCl exponent taken as -1/0.22932736
// exactly).
struct Reference {
    double tmHH, tmIce;
    Branch branch;
    double xNaCl, salinity;
    const char* xNaClText;
    const char* salinityText;
};

constexpr Reference kReferences[] = {
    {-21.2, -1, Branch::NaClH2O, 1, 1.736357, "1.00", "1.74"},
    {-21.2, -10, Branch::NaClH2O, 1, 13.937, "1.00", "13.94"},
    {-21.2, -21.19, Branch::NaClH2O, 1, 23.17134908, "1.00", "23.17"},
    {-21.2, -21.2, Branch::Cotectic, 1, 23.20051349, "1.00", "23.20"},
    {-21.2, 0, Branch::NaClH2O, 1, 0, "1.00", "0.00"},
    {-21.21, -10, Branch::Ternary, 1.001128454, 13.99059565, "1.00", "13.99"},
    {-21.218, -10, Branch::Ternary, 1.000028178, 13.99048536, "1.00", "13.99"},
    {-21.2183, -10, Branch::Ternary, 0.9999869467, 13.99048124, "1.00", "13.99"},
    {-25, -10, Branch::Ternary, 0.6119882066, 13.99603471, "0.61", "14.00"},
    {-25, -24.99, Branch::Ternary, 0.6119882066, 24.35717344, "0.61", "24.36"},
    {-25, -25, Branch::Cotectic, 0.6119882066, 24.3177056, "0.61", "24.32"},
    {-30, 0, Branch::Ternary, 0.3445603602, 0.000793, "0.34", "0.00"},
    {-30, -10, Branch::Ternary, 0.3445603602, 14.0514575, "0.34", "14.05"},
    {-35, -34.99, Branch::Ternary, 0.207424445, 27.11184763, "0.21", "27.11"},
    {-35, -35, Branch::Cotectic, 0.207424445, 27.24684954, "0.21", "27.25"},
    {-40, -35, Branch::Ternary, 0.1316596962, 27.00882333, "0.13", "27.01"},
    {-40, -35.01, Branch::Cotectic, 0.1316596962, 27.24970627, "0.13", "27.25"},
    {-52, -30, Branch::Ternary, 0.0519735524, 24.9999801, "0.05", "25.00"},
    {-52, -35, Branch::Ternary, 0.0519735524, 26.73725242, "0.05", "26.74"},
    {-52, -40, Branch::Cotectic, 0.0519735524, 28.63642773, "0.05", "28.64"},
    {-52, -52, Branch::Cotectic, 0.0519735524, 31.432233, "0.05", "31.43"},
};

// Agreement to ten significant digits: half a unit in the tenth digit.
void ExpectTenDigits(double actual, double expected)
{
    if (expected == 0.0) {
        EXPECT_EQ(actual, 0.0);
        return;
    }
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 9);
    EXPECT_NEAR(actual, expected, 0.5 * unit);
}

TEST(Composition, ReferenceTableToTenDigits)
{
    for (const Reference& r : kReferences) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << r.tmHH << " Tm-ice=" << r.tmIce);
        const double x = ComputeXNaCl(r.tmHH);
        ExpectTenDigits(x, r.xNaCl);
        EXPECT_EQ(SalinityBranch(r.tmHH, r.tmIce, x), r.branch);
        ExpectTenDigits(ComputeSalinity(r.tmHH, r.tmIce, x), r.salinity);

        const Calculation c = Calculate(r.tmHH, r.tmIce);
        EXPECT_TRUE(c.accepted());
        EXPECT_EQ(c.xNaClText, r.xNaClText);
        EXPECT_EQ(c.salinityText, r.salinityText);
    }
}

TEST(Composition, XNaClIsExactlyOneOnlyAtTheEutectic)
{
    EXPECT_EQ(ComputeXNaCl(-21.2), 1.0);
    // Just below -21.2 the law is returned unclamped, above 1.
    const double below = ComputeXNaCl(std::nextafter(-21.2, -100.0));
    EXPECT_GT(below, 1.0025);
    EXPECT_LT(below, 1.0026);
    EXPECT_LT(ComputeXNaCl(-21.2184), 1.0);
}

TEST(Composition, NaClH2OZeroSalinityHasNoSign)
{
    for (double tmIce : {0.0, -0.0}) {
        const double s = ComputeSalinity(-21.2, tmIce, 1.0);
        EXPECT_EQ(s, 0.0);
        EXPECT_FALSE(std::signbit(s)) << "Tm-ice=" << tmIce;
    }
}

// Each border: the branch on either side and the jump in salinity that
// nothing smooths.
TEST(Composition, BranchBorders)
{
    struct Side {
        double tmHH, tmIce;
        Branch branch;
        double salinity;  // to five significant digits
    };
    constexpr Side kSides[] = {
        // Tm-ice = -35 with Tm-HH = -52
        {-52, -35, Branch::Ternary, 26.737},
        {-52, -35.01, Branch::Cotectic, 27.250},
        {-52, std::nextafter(-35.0, -100.0), Branch::Cotectic, 27.247},
        // Tm-ice = Tm-HH with Tm-HH = -25
        {-25, -25, Branch::Cotectic, 24.318},
        {-25, -24.99, Branch::Ternary, 24.357},
        // XNaCl = 1 with Tm-ice = -10
        {-21.2, -10, Branch::NaClH2O, 13.937},
        {-21.21, -10, Branch::Ternary, 13.991},
        // Tm-HH = Tm-ice = -21.2 is cotectic although XNaCl is 1
        {-21.2, -21.2, Branch::Cotectic, 23.201},
    };
    for (const Side& s : kSides) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << s.tmHH << " Tm-ice=" << s.tmIce);
        const double x = ComputeXNaCl(s.tmHH);
        EXPECT_EQ(SalinityBranch(s.tmHH, s.tmIce, x), s.branch);
        EXPECT_NEAR(ComputeSalinity(s.tmHH, s.tmIce, x), s.salinity, 0.0005);
    }
}

TEST(Composition, CotecticDependsOnTmIceAlone)
{
    EXPECT_EQ(ComputeSalinity(-52, -40, ComputeXNaCl(-52)),
              ComputeSalinity(-40, -40, ComputeXNaCl(-40)));
}

// The row path answers repeated temperatures from a small memory per thread
// (memoized.h): a result must have the bits of the pure equation, whatever
// was computed before it, in which order, and on which thread (many more
// values than the memory holds, so that they displace each other).
TEST(Composition, ResultsDoNotHangOnWhatCameBefore)
{
    struct Pair {
        double hh, ice;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 6000; ++i) {
        const double hh = -52.0 + 30.8 * ((i * 7919) % 6000) / 6000.0;
        pairs.push_back({hh, hh * ((i * 104729) % 997) / 997.0});
    }
    const auto results = [&](const std::vector<std::size_t>& order) {
        std::vector<double> out(2 * pairs.size());
        for (std::size_t k : order) {
            const double x = MemoizedXNaCl(pairs[k].hh);
            out[2 * k] = x;
            out[2 * k + 1] = MemoizedSalinityOnBranch(Branch::Ternary, pairs[k].ice, x);
        }
        return out;
    };
    std::vector<std::size_t> order(pairs.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const std::vector<double> forward = results(order);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const double x = ComputeXNaCl(pairs[k].hh);
        ASSERT_EQ(forward[2 * k], x);
        ASSERT_EQ(forward[2 * k + 1], TernarySalinity(pairs[k].ice, x));
    }
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(results(order), forward);
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = (k * 4001) % order.size();  // 4001 and 6000 share no factor
    EXPECT_EQ(results(order), forward);
    std::vector<double> onAnotherThread;
    std::thread([&] { onAnotherThread = results(order); }).join();
    EXPECT_EQ(onAnotherThread, forward);
}

}  // namespace
}  // namespace quenwell
