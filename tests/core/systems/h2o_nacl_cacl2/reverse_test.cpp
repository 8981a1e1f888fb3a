#include "core/systems/h2o_nacl_cacl2/reverse.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/systems/h2o_nacl_cacl2/calculate.h"

namespace quenwell {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compositions from the published equations in 40-digit arithmetic (the
// reference rows of composition_test.cpp, ten significant digits), each
// inside one piece, so that the digits given are enough to find the
// temperatures to well within 1e-6 degrees C.
struct Inverse {
    double xNaCl, salinity;
    double tmHH, tmIce;
    Branch branch;
};

constexpr Inverse kInverses[] = {
    {1, 1.736357, -21.2, -1, Branch::NaClH2O},
    {1, 13.937, -21.2, -10, Branch::NaClH2O},
    {1, 23.17134908, -21.2, -21.19, Branch::NaClH2O},
    {0.9999869467, 13.99048124, -21.2183, -10, Branch::Ternary},  // just below XNaCl 1
    {0.6119882066, 13.99603471, -25, -10, Branch::Ternary},
    {0.6119882066, 24.35717344, -25, -24.99, Branch::Ternary},
    {0.3445603602, 14.0514575, -30, -10, Branch::Ternary},
    {0.207424445, 27.11184763, -35, -34.99, Branch::Ternary},
    {0.1316596962, 27.24970627, -40, -35.01, Branch::Cotectic},
    {0.0519735524, 24.9999801, -52, -30, Branch::Ternary},
    {0.0519735524, 28.63642773, -52, -40, Branch::Cotectic},
};

TEST(Reverse, PublishedCompositionsGiveTheirTemperatures)
{
    for (const Inverse& c : kInverses) {
        SCOPED_TRACE(testing::Message() << "XNaCl=" << c.xNaCl << " salinity=" << c.salinity);
        const Reversal r = Reverse(c.xNaCl, c.salinity);
        ASSERT_TRUE(r.found()) << ReasonText(r.reason);
        EXPECT_NEAR(r.tmHH, c.tmHH, 1e-6);
        EXPECT_NEAR(r.tmIce, c.tmIce, 1e-6);
        EXPECT_EQ(r.branch, c.branch);
    }
}

// The ends of the pieces, where the composition is what the calculation
// gives there (a tenth digit would miss a single point): each comes back to
// its own temperatures, but for the two-answer case.
TEST(Reverse, EndsOfThePiecesComeBack)
{
    struct End {
        double tmHH, tmIce;
        Branch branch;
    };
    constexpr End kEnds[] = {
        {-21.2, 0, Branch::NaClH2O},         // no salt at all
        {-21.2, -21.2, Branch::Cotectic},    // the NaCl-H2O eutectic
        {-30, 0, Branch::Ternary},           // lowest salinity for XNaCl < 1
        {-30, -30, Branch::Cotectic},        // point above the ternary's reach
        {-35, -35, Branch::Cotectic},
        {-40, -35, Branch::Ternary},         // ternary's upper end below the cotectic
        {-40, std::nextafter(-35.0, -100.0), Branch::Cotectic},
        {-52, -52, Branch::Cotectic},        // the highest salinity of all
        {-52, 0, Branch::Ternary},
    };
    for (const End& e : kEnds) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << e.tmHH << " Tm-ice=" << e.tmIce);
        const Evaluation forward = Evaluate(e.tmHH, e.tmIce);
        const Reversal r = Reverse(forward.xNaCl, forward.salinity);
        ASSERT_TRUE(r.found()) << ReasonText(r.reason);
        EXPECT_NEAR(r.tmHH, e.tmHH, 1e-9);
        EXPECT_NEAR(r.tmIce, e.tmIce, 1e-9);
        EXPECT_EQ(r.branch, e.branch);
    }
}

// The two-answer case: the cotectic point at Tm-HH = -25 has a salinity the
// ternary reaches just above it; the ternary answer is returned.
TEST(Reverse, CotecticPointInsideTheTernaryReachGivesTheTernary)
{
    const Evaluation point = Evaluate(-25, -25);
    const Reversal r = Reverse(point.xNaCl, point.salinity);
    ASSERT_TRUE(r.found());
    EXPECT_EQ(r.branch, Branch::Ternary);
    EXPECT_NEAR(r.tmHH, -25, 1e-9);
    EXPECT_GT(r.tmIce, -25);
    EXPECT_LT(r.tmIce, -24.9);
    const Evaluation back = Evaluate(r.tmHH, r.tmIce);
    EXPECT_NEAR(back.salinity, point.salinity, 1e-12 * point.salinity);
}

TEST(Reverse, CompositionsWithoutTemperaturesSayWhy)
{
    const double xAt52 = ComputeXNaCl(-52);
    const double xAt40 = ComputeXNaCl(-40);
    const double xAt30 = ComputeXNaCl(-30);
    const double xAt25 = ComputeXNaCl(-25);
    struct Case {
        double xNaCl, salinity;
        ReverseReason reason;
    };
    const Case kCases[] = {
        {kNaN, 10, ReverseReason::XNaClNotNumber},
        {kInf, 10, ReverseReason::XNaClNotNumber},
        {-kInf, kNaN, ReverseReason::XNaClNotNumber},  // XNaCl is looked at first
        {-0.1, 10, ReverseReason::XNaClOutsideUnit},
        {std::nextafter(1.0, 2.0), 10, ReverseReason::XNaClOutsideUnit},
        {1.001, 10, ReverseReason::XNaClOutsideUnit},  // the power law's own, just below -21.2
        {0.5, kNaN, ReverseReason::SalinityNotNumber},
        {0.5, kInf, ReverseReason::SalinityNotNumber},
        {0.5, -1e-300, ReverseReason::SalinityNegative},
        {0, 10, ReverseReason::XNaClBelowReach},
        {-0.0, 10, ReverseReason::XNaClBelowReach},
        {xAt52 * (1 - 1e-11), 10, ReverseReason::XNaClBelowReach},
        {0.5, 0, ReverseReason::SalinityBelowReach},  // the ternary gives 0.000793 at 0 oC
        {0.5, -0.0, ReverseReason::SalinityBelowReach},
        {0.5, 0.000792, ReverseReason::SalinityBelowReach},
        {xAt40, 27.1, ReverseReason::SalinityBetweenBranches},  // 27.009 at -35, 27.247 below
        {xAt30, 25.75, ReverseReason::SalinityBetweenBranches},  // ternary to 25.719, point 25.794
        {1, 23.19, ReverseReason::NaClH2OGap},  // curve to 23.1757, eutectic 23.2005
        {1, 23.3, ReverseReason::SalinityAboveReach},
        {xAt25, 24.4, ReverseReason::SalinityAboveReach},  // ternary to 24.362
        {xAt52, 31.5, ReverseReason::SalinityAboveReach},  // cotectic to 31.432
        {0.5, 1e300, ReverseReason::SalinityAboveReach},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "XNaCl=" << c.xNaCl << " salinity=" << c.salinity);
        const Reversal r = Reverse(c.xNaCl, c.salinity);
        EXPECT_EQ(r.reason, c.reason) << ReasonText(r.reason);
        EXPECT_EQ(r.tmHH, 0.0);
        EXPECT_EQ(r.tmIce, 0.0);
    }
    for (const ReverseReasonInfo& info : kReverseReasons)
        EXPECT_EQ(*info.text == '\0', info.reason == ReverseReason::None);
}

// The salts are the composition in other words; only their own faults
// differ.
TEST(Reverse, SaltsGiveTheSameAnswer)
{
    const Reversal bySalts = ReverseSalts(12.0, 8.0);
    const Reversal byRatio = Reverse(0.6, 20.0);
    ASSERT_TRUE(bySalts.found());
    EXPECT_EQ(bySalts.tmHH, byRatio.tmHH);
    EXPECT_EQ(bySalts.tmIce, byRatio.tmIce);
    EXPECT_EQ(ReverseSalts(10.0, 0.0).branch, Branch::NaClH2O);

    struct Case {
        double nacl, cacl2;
        ReverseReason reason;
    };
    constexpr Case kCases[] = {
        {kNaN, 1, ReverseReason::SaltNotNumber},
        {1, kInf, ReverseReason::SaltNotNumber},
        {-1, 5, ReverseReason::SaltNegative},
        {5, -1e-300, ReverseReason::SaltNegative},
        {0, 0, ReverseReason::NoSalt},
        {-0.0, 0, ReverseReason::NoSalt},
        {1e308, 1e308, ReverseReason::SalinityAboveReach},  // the sum overflows
        {0, 10, ReverseReason::XNaClBelowReach},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ReverseSalts(c.nacl, c.cacl2).reason, c.reason)
            << "NaCl=" << c.nacl << " CaCl2=" << c.cacl2;
}

// Just inside each limit of XNaCl an answer; the limits themselves as above.
TEST(Reverse, XNaClLimits)
{
    const double xAt52 = ComputeXNaCl(-52);
    const Reversal low = Reverse(xAt52 * (1 - 1e-13), 28);
    ASSERT_TRUE(low.found());
    EXPECT_EQ(low.tmHH, -52.0);
    const Reversal high = Reverse(std::nextafter(1.0, 0.0), 10);
    ASSERT_TRUE(high.found());
    EXPECT_NEAR(high.tmHH, -21.2182, 1e-4);  // the power law's root, not -21.2
    EXPECT_EQ(high.branch, Branch::Ternary);
    EXPECT_LT(ComputeXNaCl(high.tmHH), 1.0);
}

// Each piece the inverse solves on is monotonic over its whole range, so a
// salinity inside it has one Tm-ice: checked every 1/100 of a degree (the
// pieces are polynomials of low degree, or their reciprocals, and bend on a
// scale of degrees), for Tm-HH every 1/10 of a degree; the XNaCl law every
// 1/100 of a degree below -21.2 (where XNaCl is 1 by definition, not by the
// law).
TEST(Reverse, EveryPieceIsMonotonic)
{
    constexpr double kStep = 1e-2;
    const auto falls = [](Branch branch, double lo, double hi, double x) {
        double last = SalinityOnBranch(branch, lo, x);
        for (double t = lo + kStep; t < hi; t += kStep) {
            const double s = SalinityOnBranch(branch, t, x);
            if (!(s < last))
                return false;
            last = s;
        }
        return SalinityOnBranch(branch, hi, x) < last;
    };
    double lastX = 0.0;
    for (int i = 0; i < 3080; ++i) {
        const double tmHH = kLowestTemperature + 0.01 * i;
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << tmHH);
        const double x = ComputeXNaCl(tmHH);
        ASSERT_GT(x, lastX);
        lastX = x;
        if (i % 10 != 0)
            continue;  // the salinity pieces every 1/10 degree
        const double lo = std::fmax(tmHH, kLowestTernaryTmIce);
        ASSERT_TRUE(falls(Branch::Ternary, lo, kHighestTmIce, x));
    }
    EXPECT_TRUE(falls(Branch::NaClH2O, kEutecticTmHH, kHighestTmIce, 1.0));
    EXPECT_TRUE(falls(Branch::Cotectic, kLowestTemperature, kLowestTernaryTmIce, 0.0));
}

// Where the pieces' ranges meet: the ternary never reaches the cotectic at
// Tm-ice = -35, and it reaches past the cotectic point only for Tm-HH from
// -27.23 to -21.81, the two-answer range documented in core/reverse.h.
TEST(Reverse, PiecesOverlapOnlyWhereDocumented)
{
    const double cotecticStart =
        CotecticSalinity(std::nextafter(kLowestTernaryTmIce, kLowestTemperature));
    for (double tmHH = kLowestTemperature; tmHH < kLowestTernaryTmIce; tmHH += 0.01) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << tmHH);
        EXPECT_LT(TernarySalinity(kLowestTernaryTmIce, ComputeXNaCl(tmHH)), cotecticStart);
    }
    for (double tmHH = kLowestTernaryTmIce; tmHH < kEutecticTmHH; tmHH += 0.01) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=" << tmHH);
        const double ternaryTop =
            TernarySalinity(std::nextafter(tmHH, 0.0), ComputeXNaCl(tmHH));
        const bool overlaps = ternaryTop > CotecticSalinity(tmHH);
        if (tmHH < -27.232 || tmHH > -21.806) {
            EXPECT_FALSE(overlaps);
        } else if (tmHH > -27.230 && tmHH < -21.808) {
            EXPECT_TRUE(overlaps);
        }
    }
}

}  // namespace
}  // namespace quenwell
