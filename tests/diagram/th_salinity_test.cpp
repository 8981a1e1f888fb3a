// The Th-salinity diagram's axes and mapping.
#include "diagram/th_salinity.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace quenwell::diagram;

// Each case gives a data range and the axis expected for it. The ends are whole multiples of the
// step, rounded outwards: 148.2 to 311.0 with step 50 goes down to 100 and up to 350, which makes
// six ticks.
TEST(FitAxis, EnclosesTheDataWithRoundTicks)
{
    struct {
        double low, high;
        Axis expected;
        int decimals;
    } const cases[] = {
        {146.5, 153.4, {146, 154, 2}, 0},   // one assemblage's Th
        {148.2, 311.0, {100, 350, 50}, 0},  // several
        {11.3, 22.4, {10, 22.5, 2.5}, 1},
        {0.0, 31.4, {0, 40, 10}, 0},
        {400.0, 400.0, {380, 420, 10}, 0},  // one value gets room around it
        {0.0, 0.0, {0, 0.5, 0.1}, 1},       // ... but a salinity stays >= 0
        {-0.3, -0.3, {-0.8, 0.2, 0.2}, 1},
        {7.86, 7.86, {7.2, 8.4, 0.2}, 1},
    };
    for (const auto& c : cases) {
        const Axis a = FitAxis(c.low, c.high);
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        EXPECT_NEAR(a.low, c.expected.low, 1e-9);
        EXPECT_NEAR(a.high, c.expected.high, 1e-9);
        EXPECT_DOUBLE_EQ(a.step, c.expected.step);
        // Enclosing is checked without the tolerance used above, so rounding in an end may not
        // leave a data value outside the axis.
        EXPECT_LE(a.low, c.low);
        EXPECT_GE(a.high, c.high);
        EXPECT_LE(a.Ticks().size(), 7u);
        EXPECT_EQ(a.Decimals(), c.decimals);
    }
}

TEST(FitAxis, TicksEndOnTheAxisEnds)
{
    const Axis a = FitAxis(12.13, 25.27);
    const std::vector<double> ticks = a.Ticks();
    ASSERT_GE(ticks.size(), 2u);
    // Exact equality on purpose: ticks summed up step by step could miss the upper end by a
    // rounding error.
    EXPECT_EQ(ticks.front(), a.low);
    EXPECT_EQ(ticks.back(), a.high);
}

TEST(ThSalinityProjection, MapsTheAxisEndsOntoTheFrameCorners)
{
    // Page y grows downwards, so salinity 0 lands at 20 + 100 = 120 and salinity 40 at 20.
    const ThSalinityProjection p({30, 20, 200, 100}, {100, 350, 50}, {0, 40, 10});
    const PagePoint bottomLeft = p.Map(100, 0);
    const PagePoint topRight = p.Map(350, 40);
    const PagePoint middle = p.Map(225, 20);
    EXPECT_DOUBLE_EQ(bottomLeft.x, 30);
    EXPECT_DOUBLE_EQ(bottomLeft.y, 120);
    EXPECT_DOUBLE_EQ(topRight.x, 230);
    EXPECT_DOUBLE_EQ(topRight.y, 20);
    EXPECT_DOUBLE_EQ(middle.x, 130);
    EXPECT_DOUBLE_EQ(middle.y, 70);
}

}  // namespace
