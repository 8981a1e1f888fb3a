// Diagram files as a user gets them: each format and type is written, is a
// valid file of its kind, names its input and carries the isotherm labels;
// a diagram that cannot be written leaves nothing behind.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/plot/plot.h"
#include "core/composition.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/svg_check.h"

namespace {

using quenwell::plot::PlotData;
using quenwell::plot::PlotFormat;
using quenwell::plot::PlotOptions;
using quenwell::plot::PlotSize;
using quenwell::plot::PlotType;

using quenwell::test::ReadFile;

// A fresh folder per test, so that a leftover temporary file shows.
class PlotFile : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    std::vector<std::string> Files() const { return scratch_.Files(); }

    // A few inclusions on every branch, in two groups, one with uncertainties.
    static PlotData Inclusions(const std::string& input)
    {
        PlotData data(input, "FIA");
        constexpr struct {
            double tmHH, tmIce;
            const char* group;
        } kRows[] = {{-21.2, -5, "A"}, {-25, -10, "A"}, {-35, -35, "B"}, {-52, -40, "B"}, {-30, -20, ""}};
        // XNaCl is worked out first because ComputeSalinity takes it as its third argument. The
        // last row has an empty group name, so the data mixes grouped and ungrouped points.
        for (const auto& r : kRows) {
            const double x = quenwell::ComputeXNaCl(r.tmHH);
            data.Add(x, quenwell::ComputeSalinity(r.tmHH, r.tmIce, x), 0.01, 0.3, r.group);
        }
        data.CountNotPlotted();
        return data;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's files and
    // whole folder listings can be compared.
    quenwell::test::ScratchDir scratch_{"quenwell-plot-test"};
};

TEST_F(PlotFile, EachFormatAndTypeIsAValidFile)
{
    const PlotSize size{900, 720};
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary}) {
        // The upper-case ending checks that letter case does not matter: it has to reach the same
        // checks as "svg" in the switch below.
        for (const char* ext : {"svg", "pdf", "png", "SVG"}) {
            const std::string path = Path(std::string("diagram.") + ext);
            SCOPED_TRACE(path + (type == PlotType::Ternary ? " (ternary)" : ""));
            std::string error;
            ASSERT_TRUE(quenwell::plot::WritePlot(Inclusions("/data/site-7.csv"), {type, size}, path, &error))
                << error;
            // The whole listing is compared, not just the diagram's presence, so a temporary file
            // left beside it fails here. This relies on the removal at the end of each round.
            EXPECT_EQ(Files(), std::vector<std::string>{"diagram." + std::string(ext)});

            const std::string bytes = ReadFile(path);
            switch (*quenwell::plot::PlotFormatOf(path)) {
            case PlotFormat::Svg: {
                EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
                // Text stays text: the title names the input, every
                // isotherm carries its label.
                EXPECT_NE(bytes.find("site-7.csv"), std::string::npos);
                // The labels carry the minus sign U+2212, not the ASCII hyphen, so a search for
                // "-5" would not find them.
                for (const char* label : {"\u22125 \u00b0C", "\u221220 \u00b0C", "\u221235 \u00b0C"})
                    EXPECT_NE(bytes.find(label), std::string::npos) << label;
                break;
            }
            case PlotFormat::Pdf:
                // With a start position of 0, rfind can match nowhere but at the first byte, which
                // makes this a test of how the file begins.
                EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
                // The end marker must lie in the last 16 bytes, which leaves room for a line end
                // after it. A file cut short has no marker there.
                EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
                break;
            case PlotFormat::Png: {
                // Naming the format keeps Qt from accepting an image of another kind under a .png
                // name. The decoded pixels must then match the size asked for, 900 by 720.
                const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.width(), size.width);
                EXPECT_EQ(image.height(), size.height);
                break;
            }
            }
            // Without this the next round's listing would hold two files and its comparison would
            // fail.
            QFile::remove(QString::fromStdString(path));
        }
    }
}

TEST_F(PlotFile, RefusalsNameTheCauseAndLeaveNoFile)
{
    const std::string input = Path("inclusions.csv");
    { std::ofstream(input) << "Tm-HH,Tm-ice\n-25,-10\n"; }
    // These bytes are used again below: they fill table.svg and are compared with it after the
    // refusal.
    const std::string inputBefore = ReadFile(input);

    constexpr struct {
        const char* name;
        const char* message;
    } kRows[] = {
        {"diagram.jpg", "must end in .svg, .pdf or .png"},
        {"diagram", "must end in .svg, .pdf or .png"},
        {"no-such-folder/diagram.svg", "no-such-folder/diagram.svg"},
    };
    // The first two names fail on their ending. The third has a good ending but its folder does
    // not exist, so the error has to carry the path.
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(quenwell::plot::WritePlot(Inclusions(input), {}, Path(row.name), &error));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"inclusions.csv"});

    // An input whose name ends in .svg is still not written over.
    const std::string svgInput = Path("table.svg");
    { std::ofstream(svgInput) << inputBefore; }
    std::string error;
    // Input and output are the same path, and its ending is an accepted one, so the refusal has to
    // come from comparing the two. The bytes are checked afterwards because an error alone would
    // not show that the table survived.
    EXPECT_FALSE(quenwell::plot::WritePlot(Inclusions(svgInput), {}, svgInput, &error));
    EXPECT_NE(error.find("input"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(svgInput), inputBefore);
}

TEST_F(PlotFile, ReplacesAnEarlierDiagramWhole)
{
    const std::string path = Path("diagram.svg");
    { std::ofstream(path) << "old"; }
    std::string error;
    // An input of "-" stands for standard input, and the diagram has to say so in words, since
    // there is no file name to show.
    ASSERT_TRUE(quenwell::plot::WritePlot(Inclusions("-"), {}, path, &error)) << error;
    const std::string bytes = ReadFile(path);
    // XML at the first byte shows that the old content was replaced, not added to.
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("standard input"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{"diagram.svg"});
}

TEST(PlotOptionText, ReadsTypeSizeAndFormatOrRefuses)
{
    EXPECT_EQ(quenwell::plot::ParsePlotType("salinity-xnacl"), PlotType::SalinityXNaCl);
    EXPECT_EQ(quenwell::plot::ParsePlotType("Ternary"), PlotType::Ternary);
    // A prefix of a valid name and a valid name with a trailing space are both refused: apart from
    // letter case, the match is exact.
    for (const char* bad : {"", "tern", "ternary ", "xy"})
        EXPECT_FALSE(quenwell::plot::ParsePlotType(bad).has_value()) << '"' << bad << '"';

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
    // 1000x400 is 2.5:1 and 600x1000 is 1:1.67. Their sides lie within the lengths accepted in
    // other rows, so it is the shape that gets them refused.
    for (const auto& row : kSizes) {
        SCOPED_TRACE(row.text);
        const auto size = quenwell::plot::ParsePlotSize(row.text);
        ASSERT_EQ(size.has_value(), row.width != 0);
        if (size) {
            EXPECT_EQ(size->width, row.width);
            EXPECT_EQ(size->height, row.height);
        }
    }

    EXPECT_EQ(quenwell::plot::PlotFormatOf("out/a.b.PNG"), PlotFormat::Png);
    EXPECT_EQ(quenwell::plot::PlotFormatOf("a.pdf"), PlotFormat::Pdf);
    // The ending must belong to the file name and have something before it: a dot in a folder name
    // does not count, nor does a name that is all ending.
    for (const char* bad : {"a.svgz", "svg", ".svg", "dir.svg/", "dir.svg/file", "dir/.png"})
        EXPECT_FALSE(quenwell::plot::PlotFormatOf(bad).has_value()) << bad;
}

TEST(PlotPoints, UnplottableValuesAreCountedAndGroupsKeepTheirFirstOrder)
{
    PlotData data("x.csv", "FIA");
    data.Add(0.5, 10.0, NAN, NAN, "B");
    // C appears only with values that cannot be plotted, here and in the next call, so it must not
    // become a group. The NaN uncertainties do not keep a point out, as the three accepted calls
    // show.
    data.Add(NAN, 10.0, NAN, NAN, "C");
    data.Add(0.5, INFINITY, NAN, NAN, "C");
    data.Add(0.6, 11.0, NAN, NAN, "A");
    data.Add(0.7, 12.0, NAN, NAN, "B");
    EXPECT_EQ(data.points().size(), 3u);
    EXPECT_EQ(data.notPlotted(), 2u);
    EXPECT_EQ(data.groups(), (std::vector<std::string>{"B", "A"}));
    // Points hold an index into groups(). The third accepted point is the second B, so it gets B's
    // index 0 and not a new one.
    EXPECT_EQ(data.points()[2].group, 0u);
}

}  // namespace
