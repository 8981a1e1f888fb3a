// quenwell-batch --plot as a user runs it: the diagram appears beside the
// table without a display, and a bad diagram option stops the run before any
// output with a message and exit status 2.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/diagram/svg_check.h"

namespace {

using quenwell::test::Exists;
using quenwell::test::ReadFile;
using Outcome = quenwell::test::CommandResult;

// The example table of docs/quenwell-batch.md: three rows computed, two not.
constexpr const char* kTable =
    "Sample,Tm-HH,Tm-ice,Note\n"
    "QW-01,-30,-10,\n"
    "QW-02,-21.2,-5,\"no CaCl2, eutectic\"\n"
    "QW-03,-48.5,-48.5,cotectic\n"
    "QW-04,-25.3,-27.0,ice below HH?\n"
    "QW-05,-33.1,n/a,\n";

class PlotCommand : public testing::Test {
protected:
    void SetUp() override { std::ofstream(Path("inclusions.csv")) << kTable; }

    std::string Path(const std::string& name) const { return scratch_.Path(name); }

    // Runs quenwell-batch in the test's folder with no display and no Qt
    // platform chosen, as on a headless server. `args` are split at blanks.
    Outcome Batch(const std::string& args) const
    {
        std::vector<std::string> argv;
        std::istringstream words(args);
        for (std::string word; words >> word;)
            argv.push_back(word);
        return quenwell::test::RunProgram(QUENWELL_BATCH_PATH, argv, "/dev/null", scratch_.path(),
                                          /*withoutDisplay=*/true);
    }

    quenwell::test::ScratchDir scratch_{"quenwell-plot-command"};
};

TEST_F(PlotCommand, DrawsTheComputedRowsWithoutADisplay)
{
    const Outcome svg = Batch("inclusions.csv --plot fia.svg --group Sample --sigma 0.1");
    EXPECT_EQ(svg.status, 1);  // two rows are not computed
    EXPECT_NE(svg.out.find("QW-01,-30,-10,,0.34,14.05"), std::string::npos) << svg.out;
    // Only the rows' own reports: none of Qt's start-up notes.
    std::istringstream lines(svg.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("quenwell-batch:inclusions.csv:", 0), 0u) << line;

    const std::string bytes = ReadFile(Path("fia.svg"));
    EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
    for (const char* text : {"inclusions.csv", "3 inclusions, 2 not computed", "Sample", "QW-01",
                             "QW-02", "QW-03"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;
    EXPECT_EQ(bytes.find("QW-04"), std::string::npos);  // not computed, not in the legend

    const Outcome png = Batch("inclusions.csv -o results.csv --plot ternary.png --plot-type ternary "
                          "--plot-size 600x600");
    EXPECT_EQ(png.status, 1);
    EXPECT_TRUE(Exists(Path("results.csv")));
    const QImage image(QString::fromStdString(Path("ternary.png")));
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 600);
}

// Salinity against Th in each format, without a display: points with a Th
// only, the rest counted; each group in the legend.
TEST_F(PlotCommand, DrawsSalinityAgainstThInEveryFormat)
{
    std::ofstream(Path("fias.csv")) << "FIA,Tm-HH,Tm-ice,Th(LV)\n"
                                       "A,-30,-10,150.5\n"
                                       "A,-30,-11,152.0\n"
                                       "A,-30,-12,\n"  // no Th: not drawn
                                       "B,-21.2,-5,400.1\n"
                                       "B,-21.2,-6,415.1\n"
                                       "B,-60,-6,410\n";  // rejected
    const Outcome svg = Batch("fias.csv -o rows.csv --plot th.svg --plot-type th-salinity --group FIA "
                              "--sigma 0.2");
    EXPECT_EQ(svg.status, 1);
    const std::string bytes = ReadFile(Path("th.svg"));
    EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
    for (const char* text : {"4 inclusions, 2 not plotted", "Th(LV) (", "FIA", ">A<", ">B<"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;

    const Outcome pdf = Batch("fias.csv -o rows.csv --plot th.pdf --plot-type th-salinity");
    EXPECT_EQ(pdf.status, 1);
    const std::string pdfBytes = ReadFile(Path("th.pdf"));
    EXPECT_EQ(pdfBytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdfBytes.find("%%EOF", pdfBytes.size() - 8), std::string::npos);

    const Outcome png = Batch("fias.csv -o rows.csv --plot th.png --plot-type th-salinity "
                              "--group FIA --plot-size 600x500");
    EXPECT_EQ(png.status, 1);
    const QImage image(QString::fromStdString(Path("th.png")));
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 500);
}

// The isochore diagram of the heating stage in each format: one isochore per
// row with heating values, the rest counted; the trapping values as lines.
TEST_F(PlotCommand, DrawsIsochoresInEveryFormat)
{
    std::ofstream(Path("heating.csv")) << "FIA,Tm-HH,Tm-ice,Th\n"
                                          "A,-21.2,-3.5,182.0\n"
                                          "A,-21.2,-3.8,195.5\n"
                                          "B,-21.2,-12.0,265.0\n"
                                          "B,-21.2,-12.5,\n"     // no Th: no isochore
                                          "B,-21.2,-12.5,800\n"  // above Tc: withheld
                                          "B,-60,-6,250\n";      // rejected
    const Outcome svg = Batch("heating.csv -o rows.csv --heating --trap-t 400 --trap-p 1500 "
                              "--plot iso.svg --plot-type isochores --group FIA");
    EXPECT_EQ(svg.status, 1);
    const std::string bytes = ReadFile(Path("iso.svg"));
    EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
    for (const char* text : {"3 inclusions, 3 not plotted", "T trap 400 \u00b0C",
                             "P trap 1500 bar", "Pressure (bar)", ">A<", ">B<"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;

    const Outcome pdf = Batch("heating.csv -o rows.csv --heating --plot iso.pdf "
                              "--plot-type isochores");
    EXPECT_EQ(pdf.status, 1);
    const std::string pdfBytes = ReadFile(Path("iso.pdf"));
    EXPECT_EQ(pdfBytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdfBytes.find("%%EOF", pdfBytes.size() - 8), std::string::npos);

    const Outcome png = Batch("heating.csv -o rows.csv --heating --trap-t 400 --plot iso.png "
                              "--plot-type isochores --group FIA --plot-size 600x500");
    EXPECT_EQ(png.status, 1);
    const QImage image(QString::fromStdString(Path("iso.png")));
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 500);
}

// Group names and file names are whatever the table and the user hold; the
// SVG stays well-formed XML with control characters, the non-character
// U+FFFE, markup and bytes that are not UTF-8 among them.
TEST_F(PlotCommand, OddNamesKeepTheSvgWellFormed)
{
    std::ofstream(Path("odd\x01.csv")) << "G\x02,Tm-HH,Tm-ice\n"
                                         "\"line\nbreak\",-30,-10\n"
                                         "\x01\x1b[31m,-40,-20\n"
                                         "\xEF\xBF\xBE,-25,-5\n"
                                         "<b>&amp;</b>,-35,-15\n"
                                         "\xff\xfe,-45,-30\n"
                                         ",-50,-40\n";
    const Outcome r = Batch("odd\x01.csv --plot odd.svg --group G\x02");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(quenwell::test::IsSvgDocument(ReadFile(Path("odd.svg"))));
}

TEST_F(PlotCommand, BadDiagramOptionsStopTheRunWithStatus2)
{
    constexpr struct {
        const char* args;
        const char* message;
    } kRows[] = {
        {"--plot diagram.jpg", "--plot needs a file name ending in .svg, .pdf or .png"},
        {"--plot=", "--plot needs a file name"},
        {"--plot diagram.svg --plot-type pie",
         "--plot-type must be salinity-xnacl, ternary, th-salinity or isochores"},
        {"--plot diagram.svg --plot-type th-salinity", "--plot-type th-salinity needs a Th column"},
        {"--plot diagram.svg --plot-type isochores",
         "--plot-type isochores draws the heating stage's isochores: add --heating"},
        {"--plot diagram.png --plot-size 10x10", "--plot-size must be WIDTHxHEIGHT"},
        {"--plot diagram.png --plot-size 1050", "--plot-size must be WIDTHxHEIGHT"},
        {"--plot-type ternary", "--plot-type only applies to a diagram"},
        {"--plot-x 0:1", "--plot-x only applies to a diagram"},
        {"--plot-title Q1", "--plot-title only applies to a diagram"},
        {"--plot diagram.svg --plot-x 0.8", "--plot-x must be MIN:MAX"},
        {"--plot diagram.svg --plot-y 5:x", "--plot-y must be MIN:MAX"},
        {"--plot diagram.svg --plot-x 0:nan", "--plot-x must be MIN:MAX"},
        {"--plot diagram.svg --plot-y 1:2:3", "--plot-y must be MIN:MAX"},
        {"--plot diagram.svg --plot-x 0.6:0.6", "and MIN below MAX, not '0.6:0.6'"},
        {"--plot diagram.svg --plot-y 30:5", "--plot-y must be MIN:MAX"},
        {"--plot diagram.svg --plot-x -0.1:1",
         "--plot-x must lie within what the salinity-xnacl diagram shows: XNaCl from 0 to 1"},
        {"--plot diagram.svg --plot-y 0:40", "salinity (wt.%) from 0 to 35, not 0 to 40"},
        {"--plot diagram.svg --plot-type ternary --plot-x 0:1",
         "--plot-x does not apply to the ternary diagram"},
        {"--plot diagram.svg --plot-type isochores --heating --plot-x 0:1200",
         "temperature (degrees C) from 0 to 1000"},
        {"--plot diagram.svg --plot-type isochores --heating --eos bodnar --plot-y 0:6500",
         "pressure (bar) from 0 to 6000"},
        {"--group Sample", "--group only applies to a diagram"},
        {"--plot diagram.svg --group FIA", "--group 'FIA': the header has no such column"},
        {"--plot diagram.svg -o diagram.svg", "--plot must name a file of its own"},
        {"--plot diagram.svg -o ./diagram.svg", "--plot must name a file of its own"},
        {"--plot no-such-folder/diagram.svg", "no folder"},
        {"--plot input-link.svg", "--plot must name a file of its own"},
    };
    ASSERT_EQ(symlink("inclusions.csv", Path("input-link.svg").c_str()), 0);
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.args);
        const Outcome r = Batch(std::string("inclusions.csv ") + row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");  // stopped before the table
        EXPECT_FALSE(Exists(Path("diagram.svg")));
        EXPECT_FALSE(Exists(Path("diagram.png")));
    }
}

// PNG is painted by a module beside the program (or where the package
// puts it); SVG and PDF need none. A module that is missing, that others
// may change, or that is not a library stops a PNG run before any row is
// read, with a message that names it; it is never loaded.
TEST_F(PlotCommand, PngNeedsASoundModuleAndSvgAndPdfNone)
{
    const std::string program = Path("quenwell-batch");
    const std::string module = Path("quenwell-batch-plot.so");
    quenwell::test::WriteFile(program, ReadFile(QUENWELL_BATCH_PATH));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const auto run = [&](const char* plot) {
        return quenwell::test::RunProgram(program, {"inclusions.csv", "-o", "out.csv", "--plot", plot},
                                          "/dev/null", scratch_.path(), true);
    };
    for (const char* name : {"d.svg", "d.pdf"}) {
        const Outcome r = run(name);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Exists(Path(name)));
        std::remove(Path("out.csv").c_str());
    }

    const struct {
        const char* name;
        std::string bytes;  // of the module; none when empty
        mode_t mode;
        const char* message;
    } kCases[] = {
        {"missing", "", 0, "which is not there"},
        {"others may change it", ReadFile(QUENWELL_PLOT_MODULE_PATH), 0666,
         "which others than its owner may change"},
        {"not a library", "not a library", 0644, "which cannot be loaded"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::remove(module.c_str());
        if (!c.bytes.empty()) {
            quenwell::test::WriteFile(module, c.bytes);
            ASSERT_EQ(chmod(module.c_str(), c.mode), 0);
        }
        const Outcome png = run("d.png");
        EXPECT_EQ(png.status, 2);
        EXPECT_NE(png.err.find(c.message), std::string::npos) << png.err;
        EXPECT_NE(png.err.find("quenwell-batch-plot.so"), std::string::npos) << png.err;
        EXPECT_FALSE(Exists(Path("d.png")));
        EXPECT_FALSE(Exists(Path("out.csv")));
    }
}

// A diagram that cannot be written whole leaves none: under a file-size
// limit each format ends with status 2, a message naming the file, the
// earlier diagram as it was and no temporary file.
TEST_F(PlotCommand, AWriteErrorLeavesNoDiagramAndFails)
{
    quenwell::test::WriteFile(Path("big.csv"), [] {
        std::string t = "Tm-HH,Tm-ice\n";
        for (int i = 0; i < 3000; ++i)
            t += "-" + std::to_string(22 + i % 30) + ",-" + std::to_string(1 + i % 20) + "\n";
        return t;
    }());
    for (const char* name : {"d.svg", "d.pdf", "d.png"}) {
        SCOPED_TRACE(name);
        quenwell::test::WriteFile(Path(name), "earlier");
        const Outcome r = quenwell::test::RunProgram(
            "/bin/sh", {"-c", "ulimit -f 16; exec \"$0\" \"$@\"", QUENWELL_BATCH_PATH, "big.csv",
                        "-o", "/dev/null", "--plot", name},
            "/dev/null", scratch_.path(), true);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("\"") + name + "\": File too large"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(Path(name)), "earlier");
        EXPECT_EQ(scratch_.Files(), (std::vector<std::string>{"big.csv", name, "inclusions.csv"}));
        std::remove(Path(name).c_str());
    }
}

// A FIFO (or a device) given as the diagram is written in place, never
// replaced by a regular file; an earlier regular file keeps its mode.
TEST_F(PlotCommand, AFifoTargetIsWrittenInPlaceAndAFileKeepsItsMode)
{
    const std::string fifo = Path("fifo.svg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(fifo); });
    const Outcome r = Batch("inclusions.csv -o /dev/null --plot fifo.svg");
    reader.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(quenwell::test::IsSvgDocument(received));
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    quenwell::test::WriteFile(Path("kept.svg"), "old");
    ASSERT_EQ(chmod(Path("kept.svg").c_str(), 0640), 0);
    EXPECT_EQ(Batch("inclusions.csv -o /dev/null --plot kept.svg").status, 1);
    ASSERT_EQ(stat(Path("kept.svg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(quenwell::test::IsSvgDocument(ReadFile(Path("kept.svg"))));
}

// Markup characters in the input's name (which the title carries) stay
// text in the SVG.
TEST_F(PlotCommand, MarkupInTheFileNameIsEscaped)
{
    quenwell::test::WriteFile(Path("a&b <c>.csv"), kTable);
    const Outcome r = quenwell::test::RunProgram(QUENWELL_BATCH_PATH, {"a&b <c>.csv", "--plot", "t.svg"},
                                                 "/dev/null", scratch_.path(), true);
    EXPECT_EQ(r.status, 1);
    const std::string bytes = ReadFile(Path("t.svg"));
    EXPECT_TRUE(quenwell::test::IsSvgDocument(bytes));
    EXPECT_NE(bytes.find("a&amp;b &lt;c&gt;.csv"), std::string::npos);
}

}  // namespace
