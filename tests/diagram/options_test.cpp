// What the diagram takes from the command line, and the points it is given:
// plain data, no painting.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "diagram/options.h"
#include "diagram/points.h"

namespace {

using quenwell::diagram::PlotData;
using quenwell::diagram::PlotFormat;
using quenwell::diagram::PlotType;

// All three parsers return an optional that is empty on refusal, so comparing one directly with an
// enum value also fails when nothing was parsed.
TEST(PlotOptionText, ReadsTypeSizeAndFormatOrRefuses)
{
    // The mixed case in these names is deliberate: letter case must not matter, while the whole
    // word still has to match.
    EXPECT_EQ(quenwell::diagram::ParsePlotType("salinity-xnacl"), PlotType::SalinityXNaCl);
    EXPECT_EQ(quenwell::diagram::ParsePlotType("Ternary"), PlotType::Ternary);
    EXPECT_EQ(quenwell::diagram::ParsePlotType("TH-salinity"), PlotType::ThSalinity);
    // Near misses: a prefix, a trailing space and an underscore for the hyphen must each be
    // refused rather than matched loosely.
    for (const char* bad : {"", "tern", "ternary ", "xy", "th", "th_salinity"})
        EXPECT_FALSE(quenwell::diagram::ParsePlotType(bad).has_value()) << '"' << bad << '"';

    // Both shape limits are tested with sides that pass on size alone: 1000x400 is 2.5:1, beyond
    // 2:1, and 600x1000 is about 1:1.67, beyond 2:3.
    constexpr struct {
        const char* text;
        int width, height;  // 0: refused
    } kSizes[] = {
        {"1050x840", 1050, 840},
        {"300X300", 300, 300},
        {"8000x6000", 8000, 6000},
        {"299x299", 0, 0},      // too small for the text
        {"8001x6000", 0, 0},    // too large for memory
        {"1000x400", 0, 0},     // flatter than 2:1
        {"600x1000", 0, 0},     // taller than 3:2
        {"1050", 0, 0},
        {"1050x", 0, 0},
        {"x840", 0, 0},
        {"-1050x840", 0, 0},
        {"1050x840px", 0, 0},
        {"99999999999x840", 0, 0},  // no overflow into a small number
        {"1050 x 840", 0, 0},
    };
    for (const auto& row : kSizes) {
        SCOPED_TRACE(row.text);
        const auto size = quenwell::diagram::ParsePlotSize(row.text);
        // Width 0 alone marks a refused row. A mismatch here ends the whole test, so later rows
        // and the format checks below do not run; the trace names the row that stopped it.
        ASSERT_EQ(size.has_value(), row.width != 0);
        if (size) {
            EXPECT_EQ(size->width, row.width);
            EXPECT_EQ(size->height, row.height);
        }
    }

    // Only the text after the last dot counts, in either case: "a.b.PNG" is a PNG.
    EXPECT_EQ(quenwell::diagram::PlotFormatOf("out/a.b.PNG"), PlotFormat::Png);
    EXPECT_EQ(quenwell::diagram::PlotFormatOf("a.pdf"), PlotFormat::Pdf);
    // A dot in a directory name is no extension, and a file name that is nothing but an extension
    // is refused too.
    for (const char* bad : {"a.svgz", "svg", ".svg", "dir.svg/", "dir.svg/file", "dir/.png"})
        EXPECT_FALSE(quenwell::diagram::PlotFormatOf(bad).has_value()) << bad;
}

TEST(PlotPoints, UnplottableValuesAreCountedAndGroupsKeepTheirFirstOrder)
{
    PlotData data("x.csv", "FIA");
    data.Add(0.5, 10.0, NAN, NAN, "B");
    // Both points of C are refused, one for NaN and one for infinity, so C must not appear among
    // the groups. NaN in the third and fourth arguments does not stop a point from being kept.
    data.Add(NAN, 10.0, NAN, NAN, "C");
    data.Add(0.5, INFINITY, NAN, NAN, "C");
    data.Add(0.6, 11.0, NAN, NAN, "A");
    data.Add(0.7, 12.0, NAN, NAN, "B");
    EXPECT_EQ(data.points().size(), 3u);
    EXPECT_EQ(data.notPlotted(), 2u);
    EXPECT_EQ(data.groups(), (std::vector<std::string>{"B", "A"}));
    // The third point kept is the 0.7 one; its group is an index into groups(), and B came first,
    // so 0.
    EXPECT_EQ(data.points()[2].group, 0u);
}

TEST(PlotPoints, EachGroupsExtentHoldsItsPointsWithATh)
{
    PlotData data("x.csv", "FIA");
    data.Add(0.5, 10.0, NAN, NAN, "B", 150.0);
    data.Add(0.5, 14.0, NAN, NAN, "A");  // no Th: drawn on other diagrams only
    // B's Th values arrive as 150, 160, 140, so neither the first nor the last value can pass for
    // the maximum, and the minimum must still be lowered by the last point.
    data.Add(0.5, 12.0, NAN, NAN, "B", 160.0);
    data.Add(0.5, 11.0, NAN, NAN, "B", 140.0);
    data.Add(0.5, 30.0, NAN, NAN, "C", 400.0);
    // Extents follow the order of the groups, and A has one although it has no Th. The indexing
    // below relies on all three being there, hence the assertion.
    ASSERT_EQ(data.extents().size(), 3u);  // B, A, C
    const quenwell::diagram::GroupExtent& b = data.extents()[0];
    EXPECT_EQ(b.count, 3u);
    EXPECT_EQ(b.thMin, 140.0);
    EXPECT_EQ(b.thMax, 160.0);
    EXPECT_EQ(b.salinityMin, 10.0);
    EXPECT_EQ(b.salinityMax, 12.0);
    // (150 + 160 + 140) / 3 = 150, and for salinity (10 + 12 + 11) / 3 = 11.
    EXPECT_DOUBLE_EQ(b.thMean, 150.0);
    EXPECT_DOUBLE_EQ(b.salinityMean, 11.0);
    // A's 14.0 has no Th and so is not counted in its extent.
    EXPECT_EQ(data.extents()[1].count, 0u);
    EXPECT_EQ(data.extents()[2].count, 1u);
    EXPECT_EQ(data.extents()[2].thMean, 400.0);
}

// An axis's range: two finite numbers with MIN below MAX, within what the
// diagram's axis shows on the run's model; the ternary diagram has none.
TEST(PlotOptionText, ReadsAxisRangesWithinWhatTheDiagramShows)
{
    using quenwell::HeatingModel;
    using quenwell::diagram::AxisRange;
    // Refused rows carry 1, 0 as a marker, since no accepted range can have low above high. Their
    // last field is a piece of text the message must contain.
    const struct {
        const char* text;
        double low, high;   // low > high: refused
        const char* why;
    } kTexts[] = {
        {"0:1", 0.0, 1.0, ""},
        {"-20.5:1e3", -20.5, 1000.0, ""},
        {" 5 : 30 ", 5.0, 30.0, ""},
        {"5:5", 1, 0, "MIN below MAX"},
        {"30:5", 1, 0, "MIN below MAX"},
        {"5", 1, 0, "MIN:MAX"},
        {"5:", 1, 0, "MIN:MAX"},
        {":5", 1, 0, "MIN:MAX"},
        {"1:2:3", 1, 0, "MIN:MAX"},
        {"0,2:0,8", 1, 0, "MIN:MAX"},
        {"0:inf", 1, 0, "MIN:MAX"},
        {"0:1e400", 1, 0, "MIN:MAX"},
    };
    for (const auto& t : kTexts) {
        SCOPED_TRACE(t.text);
        std::string why;
        // This step judges the text alone; whether a range suits a diagram is asked separately
        // below.
        const std::optional<AxisRange> r = quenwell::diagram::ParseAxisRange(t.text, &why);
        if (t.low > t.high) {
            EXPECT_FALSE(r.has_value());
            EXPECT_NE(why.find(t.why), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << why;
        EXPECT_EQ(r->low, t.low);
        EXPECT_EQ(r->high, t.high);
    }

    // An empty string means the range fits; x picks which axis's limits it is held against.
    const auto problem = [](PlotType type, HeatingModel model, bool x, AxisRange r) {
        return quenwell::diagram::AxisRangeProblem(
            r,
            x ? quenwell::diagram::XAxisLimits(type, model)
              : quenwell::diagram::YAxisLimits(type, model),
            type);
    };
    // The limits themselves are allowed: 0 to 1 passes, 1.01 does not.
    EXPECT_EQ(problem(PlotType::SalinityXNaCl, HeatingModel::Driesner, true, {0, 1}), "");
    EXPECT_NE(problem(PlotType::SalinityXNaCl, HeatingModel::Driesner, true, {0, 1.01}), "");
    EXPECT_NE(problem(PlotType::SalinityXNaCl, HeatingModel::Driesner, false, {-1, 10}), "");
    EXPECT_NE(problem(PlotType::Ternary, HeatingModel::Driesner, true, {0, 1}), "");
    // The same range passes or fails by model, and in opposite directions on the two axes:
    // Driesner takes x up to 1000 but not y up to 6000, Bodnar the reverse.
    EXPECT_EQ(problem(PlotType::Isochores, HeatingModel::Driesner, true, {0, 1000}), "");
    EXPECT_NE(problem(PlotType::Isochores, HeatingModel::Bodnar, true, {0, 1000}), "");
    EXPECT_EQ(problem(PlotType::Isochores, HeatingModel::Bodnar, false, {0, 6000}), "");
    EXPECT_NE(problem(PlotType::Isochores, HeatingModel::Driesner, false, {0, 6000}), "");
}

}  // namespace
