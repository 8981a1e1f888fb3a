// What the diagram takes from the command line, and the points it is given:
// plain data, no painting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diagram/options.h"
#include "diagram/points.h"

namespace {

using quenwell::diagram::PlotData;
using quenwell::diagram::PlotFormat;
using quenwell::diagram::PlotType;

TEST(PlotOptionText, ReadsTypeSizeAndFormatOrRefuses)
{
    EXPECT_EQ(quenwell::diagram::ParsePlotType("salinity-xnacl"), PlotType::SalinityXNaCl);
    EXPECT_EQ(quenwell::diagram::ParsePlotType("Ternary"), PlotType::Ternary);
    for (const char* bad : {"", "tern", "ternary ", "xy"})
        EXPECT_FALSE(quenwell::diagram::ParsePlotType(bad).has_value()) << '"' << bad << '"';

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
        ASSERT_EQ(size.has_value(), row.width != 0);
        if (size) {
            EXPECT_EQ(size->width, row.width);
            EXPECT_EQ(size->height, row.height);
        }
    }

    EXPECT_EQ(quenwell::diagram::PlotFormatOf("out/a.b.PNG"), PlotFormat::Png);
    EXPECT_EQ(quenwell::diagram::PlotFormatOf("a.pdf"), PlotFormat::Pdf);
    for (const char* bad : {"a.svgz", "svg", ".svg", "dir.svg/", "dir.svg/file", "dir/.png"})
        EXPECT_FALSE(quenwell::diagram::PlotFormatOf(bad).has_value()) << bad;
}

TEST(PlotPoints, UnplottableValuesAreCountedAndGroupsKeepTheirFirstOrder)
{
    PlotData data("x.csv", "FIA");
    data.Add(0.5, 10.0, NAN, NAN, "B");
    data.Add(NAN, 10.0, NAN, NAN, "C");
    data.Add(0.5, INFINITY, NAN, NAN, "C");
    data.Add(0.6, 11.0, NAN, NAN, "A");
    data.Add(0.7, 12.0, NAN, NAN, "B");
    EXPECT_EQ(data.points().size(), 3u);
    EXPECT_EQ(data.notPlotted(), 2u);
    EXPECT_EQ(data.groups(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(data.points()[2].group, 0u);
}

}  // namespace
