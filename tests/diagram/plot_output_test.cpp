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

#include "diagram/plot.h"
#include "core/composition.h"
#include "tests/cli/cli_test_support.h"
#include "tests/diagram/svg_check.h"

namespace {

using quenwell::diagram::PlotData;
using quenwell::diagram::PlotFormat;
using quenwell::diagram::PlotOptions;
using quenwell::diagram::PlotSize;
using quenwell::diagram::PlotType;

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
        for (const auto& r : kRows) {
            const double x = quenwell::ComputeXNaCl(r.tmHH);
            data.Add(x, quenwell::ComputeSalinity(r.tmHH, r.tmIce, x), 0.01, 0.3, r.group);
        }
        data.CountNotPlotted();
        return data;
    }

    quenwell::test::ScratchDir scratch_{"quenwell-plot-test"};
};

TEST_F(PlotFile, EachFormatAndTypeIsAValidFile)
{
    const PlotSize size{900, 720};
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary}) {
        for (const char* ext : {"svg", "pdf", "png", "SVG"}) {
            const std::string path = Path(std::string("diagram.") + ext);
            SCOPED_TRACE(path + (type == PlotType::Ternary ? " (ternary)" : ""));
            std::string error;
            ASSERT_TRUE(quenwell::diagram::WritePlot(Inclusions("/data/site-7.csv"), {type, size}, path, &error))
                << error;
            EXPECT_EQ(Files(), std::vector<std::string>{"diagram." + std::string(ext)});

            const std::string bytes = ReadFile(path);
            switch (*quenwell::diagram::PlotFormatOf(path)) {
            case PlotFormat::Svg: {
                EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
                // Text stays text: the title names the input, every
                // isotherm carries its label.
                EXPECT_NE(bytes.find("site-7.csv"), std::string::npos);
                for (const char* label : {"\u22125 \u00b0C", "\u221220 \u00b0C", "\u221235 \u00b0C"})
                    EXPECT_NE(bytes.find(label), std::string::npos) << label;
                break;
            }
            case PlotFormat::Pdf:
                EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
                EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
                break;
            case PlotFormat::Png: {
                const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.width(), size.width);
                EXPECT_EQ(image.height(), size.height);
                break;
            }
            }
            QFile::remove(QString::fromStdString(path));
        }
    }
}

TEST_F(PlotFile, RefusalsNameTheCauseAndLeaveNoFile)
{
    const std::string input = Path("inclusions.csv");
    { std::ofstream(input) << "Tm-HH,Tm-ice\n-25,-10\n"; }
    const std::string inputBefore = ReadFile(input);

    constexpr struct {
        const char* name;
        const char* message;
    } kRows[] = {
        {"diagram.jpg", "must end in .svg, .pdf or .png"},
        {"diagram", "must end in .svg, .pdf or .png"},
        {"no-such-folder/diagram.svg", "no-such-folder/diagram.svg"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(quenwell::diagram::WritePlot(Inclusions(input), {}, Path(row.name), &error));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"inclusions.csv"});

    // An input whose name ends in .svg is still not written over.
    const std::string svgInput = Path("table.svg");
    { std::ofstream(svgInput) << inputBefore; }
    std::string error;
    EXPECT_FALSE(quenwell::diagram::WritePlot(Inclusions(svgInput), {}, svgInput, &error));
    EXPECT_NE(error.find("input"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(svgInput), inputBefore);
}

TEST_F(PlotFile, ReplacesAnEarlierDiagramWhole)
{
    const std::string path = Path("diagram.svg");
    { std::ofstream(path) << "old"; }
    std::string error;
    ASSERT_TRUE(quenwell::diagram::WritePlot(Inclusions("-"), {}, path, &error)) << error;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("standard input"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{"diagram.svg"});
}

}  // namespace
