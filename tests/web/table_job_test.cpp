// The page's table against quenwell-batch: the same table and options give
// the same output bytes, also for a table either of them wrote before.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/batch.h"
#include "tests/cli/cli_test_support.h"
#include "tests/web/open_table.h"
#include "web/engine/table_job.h"

namespace {

using quenwell::test::OpenTable;

struct Case {
    const char* name;
    std::string input;
    int digits;
    const char* sigma;  // "" for none
};

std::string ThroughThePage(const Case& c)
{
    const std::string sigma = c.sigma;
    EXPECT_EQ(OpenTable(c.input, {{"digits", std::to_string(c.digits)}, {"sigma", sigma}}), 0)
        << qw_table_message();
    while (qw_table_step(1000) == 0) {
    }
    std::string out(qw_table_output(), qw_table_output_size());
    qw_table_close();
    return out;
}

// The same through the input in slices of `slice` bytes, as the page's
// worker feeds a file: the output, or the message of the error.
std::string ThroughThePageInSlices(const Case& c, std::size_t slice)
{
    const std::string sigma = c.sigma;
    EXPECT_EQ(OpenTable(nullptr, c.input.size(),
                        {{"digits", std::to_string(c.digits)}, {"sigma", sigma}}),
              0);
    std::size_t at = 0;
    int step;
    while ((step = qw_table_step(1000)) == 0 || step == 3) {
        if (step == 0)
            continue;
        if (at == c.input.size()) {
            qw_table_finish();
            continue;
        }
        const std::size_t n = std::min(slice, c.input.size() - at);
        c.input.copy(qw_table_prepare(n), n, at);
        qw_table_commit(n);
        at += n;
    }
    std::string out = step == 1 ? std::string(qw_table_output(), qw_table_output_size())
                                : std::string(qw_table_message());
    qw_table_close();
    return out;
}

std::string ThroughTheBatchTool(const Case& c, const quenwell::test::ScratchDir& scratch)
{
    quenwell::test::WriteFile(scratch.Path("in.csv"), c.input);
    quenwell::cli::Options options;
    options.input = scratch.Path("in.csv");
    options.output = scratch.Path("out.csv");
    options.digits = c.digits;
    if (*c.sigma)
        options.sigma = std::stod(c.sigma);
    EXPECT_NE(quenwell::cli::RunBatch(options, {}), quenwell::cli::kFailed);
    return quenwell::test::ReadFile(scratch.Path("out.csv"));
}

TEST(TableJob, SameBytesAsTheBatchTool)
{
    const quenwell::test::ScratchDir scratch("quenwell-table-job-test");
    const std::string plain = "Sample,Tm-HH,Tm-ice\nA,-30,-10\nB,-30,-31\nC,-21.2,-5\n";
    const Case kCases[] = {
        {"comma, decimal point", plain, 2, ""},
        {"semicolon, decimal comma, BOM and CRLF",
         "\xEF\xBB\xBFTm-HH;Tm-ice;Note\r\n-30;-10,5;\"a; b\"\r\n-40;-2;\r\n", 3, ""},
        {"with sigma", plain, 2, "0.2"},
        // a table written before: its result columns are filled in again
        // where they stand, not appended a second time
        {"results in place", ThroughThePage({"", plain, 2, ""}), 4, ""},
        {"results in place, sigma added", ThroughThePage({"", plain, 2, ""}), 2, "0.5"},
        {"results and sd in place", ThroughThePage({"", plain, 2, "0.2"}), 2, "0.2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThroughThePage(c), ThroughTheBatchTool(c, scratch));
    }
}

// The page's diagrams are the bytes quenwell-batch --plot x.svg writes for
// the same table, options and file name: the README's assemblages, and a
// table whose names are markup and bytes that are not UTF-8.
TEST(TableJob, SameSvgAsTheBatchTool)
{
    const quenwell::test::ScratchDir scratch("quenwell-table-job-svg");
    const struct {
        const char* file;
        const char* group;
    } kTables[] = {
        {QUENWELL_SOURCE_DIR "/docs/assemblages.csv", "FIA"},
        {QUENWELL_SOURCE_DIR "/web/tests/corpus/hostile.csv", "<img src=x onerror=alert(1)>"},
        {QUENWELL_SOURCE_DIR "/web/tests/corpus/hostile.csv", ""},
    };
    for (const auto& t : kTables) {
        SCOPED_TRACE(std::string(t.file) + " --group '" + t.group + "'");
        const std::string input = quenwell::test::ReadFile(t.file);
        const std::string name = std::string(t.file).substr(std::string(t.file).rfind('/') + 1);
        const std::string group = t.group;
        ASSERT_EQ(OpenTable(input, {{"sigma", "0.1"}, {"group", group}}), 0)
            << qw_table_message();
        while (qw_table_step(1000) == 0) {
        }
        const std::string page = qw_table_svg(name.data(), name.size());
        const std::string pageTh = qw_table_th_svg(name.data(), name.size());
        qw_table_close();

        for (const bool th : {false, true}) {
            std::vector<std::string> args{t.file, "-o", "/dev/null", "--sigma", "0.1", "--plot", "d.svg"};
            if (!group.empty())
                args.insert(args.end(), {"--group", group});
            if (th)
                args.insert(args.end(), {"--plot-type", "th-salinity"});
            const quenwell::test::CommandResult r =
                quenwell::test::RunProgram(QUENWELL_BATCH_PATH, args, "/dev/null", scratch.path());
            const std::string& expected = th ? pageTh : page;
            if (th && expected.empty())
                continue;  // no Th column: the page draws no Th-salinity diagram
            ASSERT_LE(r.status, 1) << r.err;
            EXPECT_EQ(expected, quenwell::test::ReadFile(scratch.Path("d.svg"))) << (th ? "th-salinity" : "");
        }
    }
}

// What the page shows of a table, from one engine that makes the parts
// asked for (qw_table_next_parts).
struct Made {
    int opened = 0;
    std::string message, csv, svg, thSvg, summary;
    std::size_t rows = 0, rejected = 0;
};

Made MakeParts(const std::string& input, const std::string& group, const std::string& consistency,
               bool csv, bool figures, double csvFrom = 0, double csvUntil = -1)
{
    Made m;
    const std::string pairs = quenwell::test::PairsText(
        {{"sigma", "0.1"}, {"group", group}, {"consistency", consistency}});
    qw_table_options(pairs.data(), pairs.size());
    qw_table_next_parts(csv ? 1 : 0, figures ? 1 : 0);
    qw_table_next_csv_rows(csvFrom, csvUntil);
    m.opened = qw_table_open(input.data(), input.size());
    m.message = qw_table_message();
    if (m.opened == 0) {
        int step;
        while ((step = qw_table_step(7)) == 0) {
        }
        m.opened = step == 1 ? 0 : step;
        m.message = step == 1 ? "" : qw_table_message();
        m.csv.assign(qw_table_output(), qw_table_output_size());
        m.rows = qw_table_rows();
        m.rejected = qw_table_rejected();
        m.svg = qw_table_svg("t.csv", 5);
        m.thSvg = qw_table_th_svg("t.csv", 5);
        m.summary.assign(qw_table_summary_csv(), qw_table_summary_csv_size());
    }
    qw_table_close();
    return m;
}

// The page may share a table between two engines, one making the CSV and
// the other the diagrams and summary: each part as one engine makes it, and
// a header refused alike by both.
TEST(TableJob, TwoEnginesSharingATableMakeWhatOneMakes)
{
    const std::string fias = quenwell::test::ReadFile(QUENWELL_SOURCE_DIR "/docs/assemblages.csv");
    const std::string hostile = quenwell::test::ReadFile(QUENWELL_SOURCE_DIR "/web/tests/corpus/hostile.csv");
    const struct {
        const std::string& input;
        const char* group;
        const char* consistency;
    } kTables[] = {{fias, "FIA", "Th=15"}, {hostile, "", ""}, {fias, "FIA", "Q=3"}};
    for (const auto& t : kTables) {
        SCOPED_TRACE(std::string(t.group) + " " + t.consistency);
        const Made whole = MakeParts(t.input, t.group, t.consistency, true, true);
        const Made csv = MakeParts(t.input, t.group, t.consistency, true, false);
        const Made figures = MakeParts(t.input, t.group, t.consistency, false, true);
        for (const Made* part : {&csv, &figures}) {
            EXPECT_EQ(part->opened, whole.opened);
            EXPECT_EQ(part->message, whole.message);
            EXPECT_EQ(part->rejected, whole.rejected);
        }
        EXPECT_EQ(csv.csv, whole.csv);
        EXPECT_EQ(csv.rows, whole.rows);
        EXPECT_EQ(figures.svg, whole.svg);
        EXPECT_EQ(figures.thSvg, whole.thSvg);
        EXPECT_EQ(figures.summary, whole.summary);
    }
    // For the next table only: the one after makes every part again.
    const std::string expected = MakeParts(fias, "FIA", "", true, true).summary;
    MakeParts(fias, "FIA", "", true, false);
    ASSERT_EQ(OpenTable(fias, {{"sigma", "0.1"}, {"group", "FIA"}}), 0);
    while (qw_table_step(1000) == 0) {
    }
    EXPECT_EQ(std::string(qw_table_summary_csv(), qw_table_summary_csv_size()), expected);
    qw_table_close();
}

// The CSV in two parts, split anywhere, by two engines fed alike: one makes
// the rows before the split, the other the rows after it and the figures.
// Joined, they are what one engine makes, its error included, whichever part
// the error falls in; quoted line ends and CRLF lines cross the split.
TEST(TableJob, TwoEnginesSplittingTheRowsMakeWhatOneMakes)
{
    const std::string fias = quenwell::test::ReadFile(QUENWELL_SOURCE_DIR "/docs/assemblages.csv");
    const std::string quoted =
        "FIA,Tm-HH,Tm-ice,Note\r\nA,-30,-10,\"two\r\nlines\"\r\nA,-30,-31,x\r\n\r\nB,-21.2,-5,\"a,b\"\r\n";
    const std::string broken = "FIA,Tm-HH,Tm-ice\nA,-30,-10\nB,-30,-12\nC,\"-3\"0,-1\nD,-25,-9\n";
    for (const std::string* input : {&fias, &quoted, &broken}) {
        const Made whole = MakeParts(*input, "FIA", "", true, true);
        for (std::size_t split = 0; split <= input->size() + 1; ++split) {
            SCOPED_TRACE("split at " + std::to_string(split) + " of " + input->substr(0, 20));
            const Made first = MakeParts(*input, "FIA", "", true, false, 0, split);
            const Made second = MakeParts(*input, "FIA", "", true, true, split, -1);
            if (first.opened != 0) {
                EXPECT_EQ(first.opened, whole.opened);
                EXPECT_EQ(first.message, whole.message);
                continue;
            }
            EXPECT_EQ(second.opened, whole.opened);
            EXPECT_EQ(second.message, whole.message);
            if (whole.opened != 0)
                continue;
            EXPECT_EQ(first.csv + second.csv, whole.csv);
            EXPECT_EQ(first.rows + second.rows, whole.rows);
            EXPECT_EQ(first.rejected + second.rejected, whole.rejected);
            EXPECT_EQ(second.svg, whole.svg);
            EXPECT_EQ(second.summary, whole.summary);
        }
    }
}

// A file in slices of any size gives what the whole file gives, the errors
// too.
TEST(TableJob, InputInSlicesReadsAsAWhole)
{
    const Case kCases[] = {
        {"rows", "\xEF\xBB\xBF\n;;\nTm-HH;Tm-ice;Note\r\n-30;-10,5;\"a;\r\nb\"\r\n-40;-2;\r\n,,", 3, "0.1"},
        {"an unclosed quote", "Tm-HH,Tm-ice\n-30,-10\n\"-30,-10\n", 2, ""},
        {"empty", "\n\n", 2, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string whole;
        if (OpenTable(c.input, {{"digits", std::to_string(c.digits)}, {"sigma", c.sigma}}) != 0) {
            whole = qw_table_message();
        } else {
            int step;
            while ((step = qw_table_step(1000)) == 0) {
            }
            whole = step == 1 ? std::string(qw_table_output(), qw_table_output_size())
                              : std::string(qw_table_message());
        }
        qw_table_close();
        EXPECT_FALSE(whole.empty());
        for (const std::size_t slice : {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.input.size()})
            EXPECT_EQ(ThroughThePageInSlices(c, slice), whole) << "slices of " << slice;
    }
}

// With the heating stage, the page's isochore diagram is the bytes of
// quenwell-batch --heating --plot x.svg --plot-type isochores with the same
// trapping values and model (the Driesner model's curves, the empirical
// set's lines); a group name that is markup stays text in both.
TEST(TableJob, SameIsochoreSvgAsTheBatchTool)
{
    const quenwell::test::ScratchDir scratch("quenwell-table-job-isochores");
    quenwell::test::WriteFile(scratch.Path("odd.csv"),
                              "<b>&amp;</b>,Tm-HH,Tm-ice,Th\n<i>,-21.2,-5,250\n\xff,-25,-10,150\n"
                              "<i>,-21.2,-0.4,381\n");
    const struct {
        std::string file;
        const char* group;
        const char* trapT;  // "" for none
        const char* trapP;
        const char* eos;    // "" for the default
    } kTables[] = {
        {QUENWELL_SOURCE_DIR "/docs/heating-example.csv", "FIA", "400", "1000", ""},
        {QUENWELL_SOURCE_DIR "/docs/heating-example.csv", "FIA", "400", "1000", "bodnar"},
        {QUENWELL_SOURCE_DIR "/docs/assemblages.csv", "", "", "1500", ""},
        {scratch.Path("odd.csv"), "<b>&amp;</b>", "700", "", "bodnar"},
        {scratch.Path("odd.csv"), "<b>&amp;</b>", "900", "", ""},
    };
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.file + " --group '" + t.group + "' --eos '" + t.eos + "'");
        const std::string input = quenwell::test::ReadFile(t.file);
        const std::string name = t.file.substr(t.file.rfind('/') + 1);
        const std::string group = t.group, trapT = t.trapT, trapP = t.trapP, eos = t.eos;
        ASSERT_EQ(OpenTable(input, {{"heating", "1"},
                                    {"trap-t", trapT},
                                    {"trap-p", trapP},
                                    {"eos", eos},
                                    {"group", group}}),
                  0)
            << qw_table_message();
        while (qw_table_step(1000) == 0) {
        }
        const std::string page = qw_table_isochore_svg(name.data(), name.size());
        qw_table_close();

        std::vector<std::string> args{t.file, "-o", "/dev/null", "--heating", "--plot", "d.svg",
                                      "--plot-type", "isochores"};
        if (!group.empty())
            args.insert(args.end(), {"--group", group});
        if (!trapT.empty())
            args.insert(args.end(), {"--trap-t", trapT});
        if (!trapP.empty())
            args.insert(args.end(), {"--trap-p", trapP});
        if (!eos.empty())
            args.insert(args.end(), {"--eos", eos});
        const quenwell::test::CommandResult r =
            quenwell::test::RunProgram(QUENWELL_BATCH_PATH, args, "/dev/null", scratch.path());
        ASSERT_LE(r.status, 1) << r.err;
        EXPECT_EQ(page, quenwell::test::ReadFile(scratch.Path("d.svg")));
        EXPECT_NE(page.find("</svg>"), std::string::npos);
    }
    // Without the heating stage there is no isochore diagram.
    const std::string plain = "Tm-HH,Tm-ice,Th\n-21.2,-5,250\n";
    ASSERT_EQ(OpenTable(plain), 0);
    EXPECT_STREQ(qw_table_isochore_svg("t.csv", 5), "");
    qw_table_close();
}

}  // namespace

namespace {

// A column the page's table does not read is named, in the words
// quenwell-batch uses on standard error, and the table is computed all the same.
TEST(TableJob, AColumnThatIsNotReadIsNamed)
{
    const std::string table = "Tm-HH,Tm-ice,Tm-halite\n-30,-10,200\n";
    ASSERT_EQ(OpenTable(table), 0);
    EXPECT_STREQ(qw_table_notices(), "column 3 'Tm-halite' is not read: in H2O-NaCl-CaCl2 the "
                                     "salinity comes from Tm-HH and Tm-ice (Tm-halite is read in "
                                     "H2O-NaCl)\n");
    EXPECT_EQ(qw_table_step(1000), 1);
    EXPECT_EQ(qw_table_rejected(), 0u);
    qw_table_close();

    const std::string reverse = "XNaCl,Salinity_wt%,NaCl_wt%\n0.5,20,10\n";
    ASSERT_EQ(OpenTable(reverse, {{"reverse", "1"}}), 0);
    EXPECT_STREQ(qw_table_notices(), "column 3 'NaCl_wt%' is not read: the compositions come "
                                     "from XNaCl and Salinity_wt%\n");
    qw_table_close();

    const std::string plain = "Tm-HH,Tm-ice\n-30,-10\n";
    ASSERT_EQ(OpenTable(plain), 0);
    EXPECT_STREQ(qw_table_notices(), "");
    qw_table_close();
}

}  // namespace

namespace {

// The page's "Tm-HH not seen: maximum values" is quenwell-batch
// --tm-hh-unobserved maximum, byte for byte, for the next table only.
TEST(TableJob, AnUnobservedTmHHAsTheBatchToolTakesIt)
{
    const quenwell::test::ScratchDir scratch("quenwell-table-job-unobserved");
    const std::string input = "Sample,Tm-HH,Tm-ice\nA,,-10\nB,,-30\nC,-30,-10\nD,,x\n";
    quenwell::test::WriteFile(scratch.Path("in.csv"), input);
    quenwell::cli::Options options;
    options.input = scratch.Path("in.csv");
    options.output = scratch.Path("out.csv");
    options.unobservedHH = quenwell::table::UnobservedHH::kMaximum;
    EXPECT_EQ(quenwell::cli::RunBatch(options, {}), quenwell::cli::kSomeRejected);
    const std::string batch = quenwell::test::ReadFile(scratch.Path("out.csv"));

    const auto page = [&](bool maximum) {
        EXPECT_EQ(OpenTable(input, {{"tm-hh-unobserved", maximum ? "maximum" : ""}}), 0);
        while (qw_table_step(1000) == 0) {
        }
        std::string out(qw_table_output(), qw_table_output_size());
        qw_table_close();
        return out;
    };
    EXPECT_EQ(page(true), batch);
    EXPECT_NE(batch.find("\nA,,-10,1.00,13.94,13.94,0.00,NaCl-H2O (maximum),\n"), std::string::npos);
    EXPECT_EQ(page(false).find("(maximum)"), std::string::npos);
}

}  // namespace

namespace {

// What the page says of a table it shows: the dialect it was read in, and
// which output columns are results, measurements read or other columns,
// in the output's order (appended results, results in place, a reverse
// table, the heating stage's Th).
TEST(TableJob, TellsTheDialectAndWhatEachColumnIs)
{
    const std::string plain = "Sample,Tm-HH,Tm-ice,Note\nA,-30,-10,x\n";
    const std::string written = ThroughThePage({"", plain, 2, ""});
    const struct {
        const char* name;
        std::string input;
        bool reverse, heating;
        const char* dialect;
        std::string columns;
    } kCases[] = {
        {"comma", plain, false, false, "comma\npoint", "ommo" + std::string(6, 'r')},
        {"semicolon", "Tm-ice;FIA;Tm-HH\n-10,5;A;-30\n", false, false, "semicolon\ncomma",
         "mom" + std::string(6, 'r')},
        {"results in place", written, false, false, "comma\npoint", "ommo" + std::string(6, 'r')},
        {"reverse", "Sample\tXNaCl\tSalinity_wt%\nA\t0.5\t20\n", true, false, "tab\npoint", "ommrrrr"},
        {"heating", "FIA,Tm-HH,Tm-ice,Th\nA,-21.2,-5,250\n", false, true, "comma\npoint",
         "ommm" + std::string(6, 'r')},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int opened =
            OpenTable(c.input, {{"reverse", c.reverse ? "1" : "0"}, {"heating", c.heating ? "1" : "0"}});
        ASSERT_EQ(opened, 0) << qw_table_message();
        std::string columns = qw_table_columns();
        if (c.heating)  // the heating columns after the six results
            columns.erase(10);
        EXPECT_EQ(qw_table_dialect(), std::string(c.dialect));
        EXPECT_EQ(columns, c.columns);
        qw_table_close();
    }
}

}  // namespace

namespace {

// The page's options are read by the table options' own reading: refused
// ones come back as data, in the page's words, and the table is not opened.
TEST(TableJob, RefusedOptionsComeBackAsData)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n";
    const std::string pairs =
        quenwell::test::PairsText({{"digits", "18"}, {"sigma", ""}, {"trap-t", "hot"},
                                   {"colour", "red"}});
    EXPECT_EQ(qw_table_options(pairs.data(), pairs.size()), 3);
    EXPECT_STREQ(qw_table_option_errors(),
                 "[{\"option\":\"digits\",\"code\":\"invalid\",\"value\":\"18\","
                 "\"text\":\"Digits must be a whole number from 0 to 17, not '18'\"},"
                 "{\"option\":\"trap-t\",\"code\":\"invalid\",\"value\":\"hot\","
                 "\"text\":\"Trapping temperature (°C) must be a number, not 'hot'\"},"
                 "{\"option\":\"colour\",\"code\":\"unknown-option\",\"value\":\"colour\","
                 "\"text\":\"'colour' is no table option\"}]");
    EXPECT_EQ(qw_table_open(input.data(), input.size()), 1);
    EXPECT_STREQ(qw_table_message(), "Digits must be a whole number from 0 to 17, not '18'");
    qw_table_close();

    // The next options replace them; an empty field is an option not given.
    EXPECT_EQ(OpenTable(input, {{"sigma", ""}, {"group", ""}}), 0) << qw_table_message();
    EXPECT_STREQ(qw_table_option_errors(), "[]");
    qw_table_close();

    const std::string schema = qw_table_options_schema();
    EXPECT_EQ(schema.rfind("[{\"name\":\"delimiter\",\"kind\":\"choice\"", 0), 0u);
}

}  // namespace
