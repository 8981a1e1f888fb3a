// Diagram files as a user gets them: each format and type is written, is a
// valid file of its kind, names its input and carries the isotherm labels;
// a write that fails is reported, not taken for success.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/plot.h"
#include "diagram/svg_canvas.h"
#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "tests/cli/cli_test_support.h"
#include "tests/diagram/svg_check.h"

namespace {

// A diagram's options: its type and size, the rest at their defaults.
quenwell::diagram::PlotOptions SizedOptions(quenwell::diagram::PlotType type,
                                            quenwell::diagram::PlotSize size)
{
    quenwell::diagram::PlotOptions options = quenwell::diagram::OptionsOf(type);
    options.size = size;
    return options;
}

using quenwell::diagram::PlotData;
using quenwell::diagram::PlotFormat;
using quenwell::diagram::PlotOptions;
using quenwell::diagram::PlotSize;
using quenwell::diagram::PlotType;
using quenwell::diagram::kDefaultPlotSize;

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

    // Writes a diagram to a new file, as the batch tool does through its
    // own output file.
    static testing::AssertionResult WriteTo(const PlotData& data, const PlotOptions& options,
                                            const std::string& path)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return testing::AssertionFailure() << "cannot create " << path;
        std::string error;
        const bool written = quenwell::diagram::WritePlot(
            data, options, *quenwell::diagram::PlotFormatOf(path), fd, path, &error);
        close(fd);
        if (!written)
            return testing::AssertionFailure() << error;
        return testing::AssertionSuccess();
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
            ASSERT_TRUE(WriteTo(Inclusions("/data/site-7.csv"), SizedOptions(type, size), path));
            EXPECT_EQ(Files(), std::vector<std::string>{"diagram." + std::string(ext)});

            const std::string bytes = ReadFile(path);
            switch (*quenwell::diagram::PlotFormatOf(path)) {
            case PlotFormat::Svg: {
                EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
                // Text stays text: the title names the input, the
                // isotherms carry their labels (on the ternary corner the
                // short -35 isotherm has a point at each end and no free
                // place for one, so it has none).
                EXPECT_NE(bytes.find("site-7.csv"), std::string::npos);
                const struct {
                    const char* text;
                    bool onTernary;
                } labels[] = {{"\u22125 \u00b0C", true}, {"\u221220 \u00b0C", true},
                              {"\u221235 \u00b0C", false}};
                for (const auto& label : labels) {
                    if (type == PlotType::SalinityXNaCl || label.onTernary) {
                        EXPECT_NE(bytes.find(label.text), std::string::npos) << label.text;
                    }
                }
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

// A write that fails (here every write: /dev/full) is reported with the
// file's name and its cause, in every format; the painting devices do not
// report it themselves.
TEST_F(PlotFile, AFailedWriteIsReportedWithTheFileName)
{
    for (PlotFormat format : {PlotFormat::Svg, PlotFormat::Pdf, PlotFormat::Png}) {
        const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::string error;
        EXPECT_FALSE(quenwell::diagram::WritePlot(Inclusions("in.csv"), {}, format, fd, "out/d.x", &error));
        close(fd);
        EXPECT_NE(error.find("\"out/d.x\""), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    }
}

// Many points make one image layer instead of a shape each: the file stays
// small and valid whatever the count, and the text is still text.
TEST_F(PlotFile, ManyPointsStayAValidFileOfBoundedSize)
{
    PlotData data("many.csv", "FIA");
    for (int i = 0; i < 20000; ++i) {
        const double tmHH = -52.0 + 30.0 * ((i * 7919) % 1000) / 1000.0;
        const double x = quenwell::ComputeXNaCl(tmHH);
        data.Add(x, quenwell::ComputeSalinity(tmHH, tmHH / 2.0, x), 0.01, 0.2,
                 i % 3 == 0 ? "A" : "B", 150.0 + (i % 251));
    }
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity}) {
        for (const char* ext : {"svg", "pdf", "png"}) {
            const std::string path = Path(std::string("many.") + ext);
            SCOPED_TRACE(path);
            ASSERT_TRUE(WriteTo(data, SizedOptions(type, kDefaultPlotSize), path));
            const std::string bytes = ReadFile(path);
            EXPECT_LT(bytes.size(), 3u << 20);  // a shape per point would be tens of MB
            if (*quenwell::diagram::PlotFormatOf(path) == PlotFormat::Svg) {
                EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
                EXPECT_NE(bytes.find("20000 inclusions"), std::string::npos);
                // The layer is a PNG any reader takes, with the groups'
                // markers in their colours, white edges, and a clear ground.
                const std::string prefix = "data:image/png;base64,";
                const std::size_t at = bytes.find(prefix);
                ASSERT_NE(at, std::string::npos);
                const std::size_t end = bytes.find('"', at);
                const QImage layer = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(
                    bytes.substr(at + prefix.size(), end - at - prefix.size()))), "PNG");
                ASSERT_FALSE(layer.isNull());
                QSet<QRgb> colours;
                for (int y = 0; y < layer.height(); ++y)
                    for (int x = 0; x < layer.width(); ++x)
                        colours.insert(layer.pixel(x, y));
                for (QRgb expected : {qRgba(0, 0x72, 0xb2, 255), qRgba(0xd5, 0x5e, 0, 255),
                                      qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 0)})
                    EXPECT_TRUE(colours.contains(expected)) << std::hex << expected;
            }
        }
    }
}

// Names from a table with markup, control characters and bytes that are not
// UTF-8 are drawn as text: each diagram stays a well-formed document whose
// text is the names, escaped.
TEST(SvgDiagram, HostileNamesStayTextInAWellFormedDocument)
{
    PlotData data("dir/<b>&\"odd\x01\xff'.csv", "<script>alert(1)</script>\x02");
    data.SetThName("Th ]]> \xef\xbf\xbe");
    for (const char* group : {"<img src=x onerror=alert(1)>", "&amp;", "\xc3\x28\t\r\n", ""}) {
        data.Add(0.4, 12.0, 0.01, 0.2, group, 180.0);
        data.AddIsochore(12.0, 180.0, 9.5, 17.0, group);
    }
    data.SetTrapping(400.0, 1500.0);
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity,
                          PlotType::Isochores}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::string svg = quenwell::diagram::DiagramSvg(data, SizedOptions(type, kDefaultPlotSize));
        EXPECT_TRUE(quenwell::test::IsSvgDocument(svg));
        for (const char* text : {"&lt;b&gt;&amp;&quot;odd\uFFFD\uFFFD&#39;.csv",
                                 "&lt;script&gt;al", "&lt;img src=x",
                                 "&amp;amp;", "\uFFFD(   ", "(empty)"})
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        EXPECT_EQ(svg.find("<img"), std::string::npos);
        EXPECT_EQ(svg.find("<script"), std::string::npos);
    }
}

}  // namespace
