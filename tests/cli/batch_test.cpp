// quenwell-batch as a user runs it: every case starts the built program with
// a table on its standard input or in a file, and checks what it writes, what
// it reports and its exit status.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/text/number_text.h"
#include "cli/row_pipeline.h"
#include "tests/cli/cli_test_support.h"

namespace {

using quenwell::test::Exists;
using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

// A fresh folder per test for inputs, outputs and the captured streams.
class Batch : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    std::vector<std::string> Files() const { return scratch_.Files(); }

    // Runs quenwell-batch with `args` and `input` on its standard input.
    // With `stdinFrom`, standard input is that file and `input` is unused.
    Result Run(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& stdinFrom = "")
    {
        const std::string in = stdinFrom.empty() ? Path(".stdin") : stdinFrom;
        if (stdinFrom.empty())
            WriteFile(in, input);
        Result r = quenwell::test::RunProgram(QUENWELL_BATCH_PATH, args, in, scratch_.path());
        if (stdinFrom.empty())
            unlink(in.c_str());
        return r;
    }

    quenwell::test::ScratchDir scratch_{"quenwell-batch-test"};
};

using quenwell::test::Lines;

// ---------------------------------------------------------------------------
// One row at a time: the cells appended to "hh,ice". Expected numbers come
// from the published equations, evaluated independently (a numpy version of
// the equations agrees on a million random rows), and from the calculator's
// documented edge cases.

struct RowCase {
    const char* hh;  // cells as written in the file
    const char* ice;
    const char* results;  // XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch, or "" when none
    const char* warning;
};

constexpr RowCase kRowCases[] = {
    // computed, one per branch and at the limits
    {"-30", "-10", "0.34,14.05,4.84,9.21,ternary", ""},
    {"-30", "0", "0.34,0.00,0.00,0.00,ternary", ""},          // no minus sign on zero
    {"-21.2", "-5", "1.00,7.86,7.86,0.00,NaCl-H2O", ""},      // eutectic: XNaCl exactly 1
    {"-21.2", "0", "1.00,0.00,0.00,0.00,NaCl-H2O", ""},
    {"-52", "-52", "0.05,31.43,1.63,29.80,cotectic", ""},     // Tm-ice = Tm-HH
    {"-40", "-35", "0.13,27.01,3.56,23.45,ternary", ""},      // -35 itself is still ternary
    {"-40", "-35.1", "0.13,27.28,3.59,23.68,cotectic", ""},   // below -35: cotectic
    {"-21.2", "-21.2", "1.00,23.20,23.20,0.00,cotectic", ""},
    {" -30 ", "\t-10\t", "0.34,14.05,4.84,9.21,ternary", ""},  // blanks around a number
    {"-3e1", "-1d1", "0.34,14.05,4.84,9.21,ternary", ""},     // exponents, d included
    // each range rule, and several at once in the calculator's order
    {"-21.19", "-10", "", "Tm-HH cannot be > -21.2 oC"},
    {"-52.01", "-10", "", "Tm-HH cannot be < -52 oC"},
    {"-30", "0.01", "", "Tm-ice cannot be > 0 oC"},
    {"-30", "-31", "", "Tm-ice cannot be < Tm-HH"},
    {"-60", "-70", "", "Tm-HH cannot be < -52 oC; Tm-ice cannot be < -52 oC; Tm-ice cannot be < Tm-HH"},
    {"-10", "-60", "", "Tm-HH cannot be > -21.2 oC; Tm-ice cannot be < -52 oC; Tm-ice cannot be < Tm-HH"},
    {"5", "3", "", "Tm-HH cannot be > -21.2 oC; Tm-ice cannot be > 0 oC; Tm-ice cannot be < Tm-HH"},
    {"1e999", "-10", "", "Tm-HH cannot be > -21.2 oC; Tm-ice cannot be < Tm-HH"},
    // cells that are not one number: never read as 0
    {"", "-10", "", "Tm-HH is empty"},
    {"-30", "  ", "", "Tm-ice is empty"},
    {"abc", "", "", "Tm-HH 'abc' is not a number; Tm-ice is empty"},
    {"-25abc", "-10", "", "Tm-HH '-25abc' is not a number"},
    {"-25 oC", "-10", "", "Tm-HH '-25 oC' is not a number"},
    {"-30", "-1 0", "", "Tm-ice '-1 0' is not a number"},
    {"-30", "-2.5e", "", "Tm-ice '-2.5e' is not a number"},
    {"inf", "-10", "", "Tm-HH 'inf' is not a number"},
    {"nan", "-10", "", "Tm-HH 'nan' is not a number"},
    {"0x10", "-10", "", "Tm-HH '0x10' is not a number"},
    {"-30", ".", "", "Tm-ice '.' is not a number"},
    {"\"-21,2\"", "-5", "", "Tm-HH '-21,2' is not a number (a decimal comma? see --decimal-comma)"},
    // text copied from a paper: the minus sign U+2212 and no-break spaces
    {"\u221230", "\u221210", "0.34,14.05,4.84,9.21,ternary", ""},
    {"\u00a0-30\u00a0", "-10\u00a0", "0.34,14.05,4.84,9.21,ternary", ""},
    {"\u00a0", "-10", "", "Tm-HH is empty"},
    {"-30\u00b0", "-10", "", "Tm-HH '-30\u00b0' is not a number: it holds the character '\u00b0' (U+00B0)"},
    {"\u201330", "-10", "", "Tm-HH '\u201330' is not a number: it holds the character '\u2013' (U+2013)"},
    {"-30\xff", "-10", "", "Tm-HH '-30\xff' is not a number: it holds the byte 0xFF, which is not UTF-8 text"},
};

// A CSV field as the tool writes it: quoted only when it must be.
std::string Csv(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string q = "\"";
    for (char c : field)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

TEST_F(Batch, EachRowGetsTheCalculatorsResultOrItsReason)
{
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(testing::Message() << "Tm-HH=[" << c.hh << "] Tm-ice=[" << c.ice << "]");
        const std::string row = std::string(c.hh) + "," + c.ice;
        const Result r = Run({}, "Tm-HH,Tm-ice\n" + row + "\n");
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out << r.err;
        EXPECT_EQ(lines[0], "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning");
        const bool computed = *c.warning == '\0';
        const std::string results = computed ? c.results : ",,,,";
        // The input cells pass through as written; a quoted cell stays quoted.
        EXPECT_EQ(lines[1], row + "," + results + "," + Csv(c.warning));
        EXPECT_EQ(r.status, computed ? 0 : 1);
        EXPECT_EQ(r.err, computed ? "" : "quenwell-batch:<stdin>:2: " + std::string(c.warning) + "\n");
    }
}

// Every computed row shows exactly the calculator's texts for the same two
// values, across the whole accepted range and at its corners.
TEST_F(Batch, ResultTextsEqualTheCalculatorsTexts)
{
    std::vector<std::pair<double, double>> pairs;
    for (double hh = -52.0; hh <= -21.2; hh += 0.7)
        for (double ice = hh; ice <= 0.0; ice += 1.3)
            pairs.emplace_back(hh, ice);
    for (double hh : {-52.0, -21.2, std::nextafter(-21.2, -100.0)})
        for (double ice : {hh, -35.0, std::nextafter(-35.0, -100.0), -1e-9, 0.0})
            if (ice >= hh)
                pairs.emplace_back(hh, ice);

    std::string input = "Tm-HH,Tm-ice\n";
    for (const auto& [hh, ice] : pairs)
        input += quenwell::FormatGeneral(hh, 17) + "," + quenwell::FormatGeneral(ice, 17) + "\n";
    const Result r = Run({}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), pairs.size() + 1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const quenwell::Calculation c = quenwell::Calculate(pairs[i].first, pairs[i].second);
        SCOPED_TRACE(lines[i + 1]);
        ASSERT_TRUE(c.accepted());
        std::vector<std::string> cells;
        std::istringstream s(lines[i + 1]);
        for (std::string cell; std::getline(s, cell, ',');)
            cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u);
        EXPECT_EQ(cells[2], c.xNaClText);
        EXPECT_EQ(cells[3], c.salinityText);
    }
}

// --digits changes only the number of decimals, each rounded half away from
// zero. The rows are literal: at two digits they are the independently
// evaluated row of the table above (0.34, 14.05, 4.84, 9.21); the longer
// ones agree with the ten-digit reference of the composition test (XNaCl
// 0.3445603602, salinity 14.0514575), NaCl_wt% and CaCl2_wt% being the
// salinity's split by XNaCl before rounding (4.84157... + 9.20988... =
// 14.05145...).
TEST_F(Batch, DigitsChangeOnlyTheNumberOfDecimals)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n";
    constexpr struct {
        const char* digits;
        const char* row;
    } kRows[] = {
        {"0", "-30,-10,0,14,5,9,ternary,"},
        {"1", "-30,-10,0.3,14.1,4.8,9.2,ternary,"},
        {"2", "-30,-10,0.34,14.05,4.84,9.21,ternary,"},
        {"5", "-30,-10,0.34456,14.05146,4.84158,9.20988,ternary,"},
        {"17", "-30,-10,0.34456036017382941,14.05145750346280100,4.84157525836040040,"
               "9.20988224510240090,ternary,"},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.digits);
        const Result run = Run({"--digits", r.digits}, input);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(Lines(run.out)[1], r.row);
    }
    EXPECT_EQ(Lines(Run({"--digits=0"}, input).out)[1], "-30,-10,0,14,5,9,ternary,");
}

// Standard deviations from --sigma 0.1, checked against derivatives worked
// out by hand from the equations on each branch. At -40/-35 the row is on
// the ternary branch, so its spread is the ternary one (0.0343), not the
// cotectic one just across the border (0.0286).
TEST_F(Batch, SigmaPropagatesWithinTheRowsBranch)
{
    const Result r = Run({"--sigma", "0.1", "--digits", "4"},
                         "Tm-HH,Tm-ice\n-30,-10\n-21.2,-5\n-40,-40\n-40,-35\n-30,-31\n");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning,"
                        "XNaCl_sd,Salinity_sd");
    EXPECT_THAT(lines[1], testing::EndsWith(",ternary,,0.0037,0.0920"));
    EXPECT_THAT(lines[2], testing::EndsWith(",NaCl-H2O,,0.0000,0.1380"));
    EXPECT_THAT(lines[3], testing::EndsWith(",cotectic,,0.0011,0.0269"));
    EXPECT_THAT(lines[4], testing::EndsWith(",ternary,,0.0011,0.0343"));
    EXPECT_EQ(lines[5], "-30,-31,,,,,,Tm-ice cannot be < Tm-HH,,");

    for (const char* bad : {"-1", "abc", "inf", "", "10.01", "1e300"}) {
        SCOPED_TRACE(bad);
        const Result refused = Run({"--sigma", bad}, "Tm-HH,Tm-ice\n-30,-10\n");
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_THAT(refused.err, HasSubstr("--sigma"));
    }
}

// Delimiters, decimal commas, quoting, a byte-order mark and CRLF: the input
// columns come back byte for byte and the results follow the file's own
// conventions.
struct FormatCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string output;
};

TEST_F(Batch, ReadsAndWritesEachTableFormat)
{
    const FormatCase cases[] = {
        {"semicolon, decimal comma by default",
         {},
         "id;Tm-HH;Tm-ice\n1;-30,0;-10\n",
         "id;Tm-HH;Tm-ice;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning\n"
         "1;-30,0;-10;0,34;14,05;4,84;9,21;ternary;\n"},
        {"semicolon with decimal points",
         {"--no-decimal-comma"},
         "Tm-HH;Tm-ice\n-30.0;-10\n",
         "Tm-HH;Tm-ice;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning\n"
         "-30.0;-10;0.34;14.05;4.84;9.21;ternary;\n"},
        {"tab",
         {},
         "Tm HH\tTm ice\tnote\n-30\t-10\ta, b\n",
         "Tm HH\tTm ice\tnote\tXNaCl\tSalinity_wt%\tNaCl_wt%\tCaCl2_wt%\tBranch\tWarning\n"
         "-30\t-10\ta, b\t0.34\t14.05\t4.84\t9.21\tternary\t\n"},
        {"comma with a quoted decimal comma",
         {"--decimal-comma"},
         "TmHH,Tmice\n\"-30,0\",-10\n",
         "TmHH,Tmice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "\"-30,0\",-10,\"0,34\",\"14,05\",\"4,84\",\"9,21\",ternary,\n"},
        {"delimiter given, overriding the header's majority",
         {"--delimiter", "semicolon", "--no-decimal-comma"},
         "Tm_HH;Tm_ice;a,b,c\n-30;-10;x,y\n",
         "Tm_HH;Tm_ice;a,b,c;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning\n"
         "-30;-10;x,y;0.34;14.05;4.84;9.21;ternary;\n"},
        {"quotes, embedded delimiters and line breaks pass through",
         {},
         "\"Sample, site\",Tm(HH),Tm(ice)\n\"say \"\"hi\"\"\",-30,-10\n\"two\nlines\",-30,-10\n",
         "\"Sample, site\",Tm(HH),Tm(ice),XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "\"say \"\"hi\"\"\",-30,-10,0.34,14.05,4.84,9.21,ternary,\n"
         "\"two\nlines\",-30,-10,0.34,14.05,4.84,9.21,ternary,\n"},
        {"byte-order mark and CRLF are kept",
         {},
         "\xEF\xBB\xBFTM-HH,TM-ICE\r\n-30,-10\r\n",
         "\xEF\xBB\xBFTM-HH,TM-ICE,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\r\n"
         "-30,-10,0.34,14.05,4.84,9.21,ternary,\r\n"},
        {"a byte-order mark stays outside a quoted first name",
         {},
         "\xEF\xBB\xBF\"Sample, id\",Tm-HH,Tm-ice\n1,-30,-10\n",
         "\xEF\xBB\xBF\"Sample, id\",Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,"
         "Warning\n"
         "1,-30,-10,0.34,14.05,4.84,9.21,ternary,\n"},
        {"blank lines are skipped, a last line without a line end is read",
         {},
         "Tm-HH,Tm-ice\n\n-30,-10\n\n-21.2,0",
         "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "-30,-10,0.34,14.05,4.84,9.21,ternary,\n"
         "-21.2,0,1.00,0.00,0.00,0.00,NaCl-H2O,\n"},
        {"columns named on the command line",
         {"--hh", "hydrohalite", "--ice=ICE"},
         "ice,hydrohalite\n-10,-30\n",
         "ice,hydrohalite,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "-10,-30,0.34,14.05,4.84,9.21,ternary,\n"},
        {"-o - is standard output, as - is standard input",
         {"-o", "-", "-"},
         "Tm-HH,Tm-ice\n-30,-10\n",
         "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "-30,-10,0.34,14.05,4.84,9.21,ternary,\n"},
        {"a header alone gives a header alone",
         {},
         "Tm-HH,Tm-ice\n",
         "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.out, c.output);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// A row of the wrong width keeps its place and its cells; stderr names the
// line on which the row begins, counting blank lines and the line breaks
// inside quoted fields before it.
TEST_F(Batch, ReportsRejectedRowsWithTheirLinesAndGoesOn)
{
    const Result r = Run({}, "note,Tm-HH,Tm-ice\n"
                             "\"a\nb\",-30,-10\n"
                             "\n"
                             "short,-30\n"
                             "long,-30,-10,extra\n"
                             "\"c\r\nd\",x,-10\n"
                             "last,-30,-10\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quenwell-batch:<stdin>:5: the row has 2 fields, the header has 3\n"
              "quenwell-batch:<stdin>:6: the row has 4 fields, the header has 3\n"
              "quenwell-batch:<stdin>:7: Tm-HH 'x' is not a number\n");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8u);  // two rows span two lines each
    EXPECT_EQ(lines[3], "short,-30,,,,,,,\"the row has 2 fields, the header has 3\"");
    // The extra cell follows the results, so that Warning stays in its column.
    EXPECT_EQ(lines[4], "long,-30,-10,,,,,,\"the row has 4 fields, the header has 3\",extra");
    EXPECT_EQ(lines[7], "last,-30,-10,0.34,14.05,4.84,9.21,ternary,");
}

// Every row is read into the same reused record: a long table keeps every
// row in order, each with its own cells and its own result or reason.
TEST_F(Batch, LongTableKeepsEveryRowInOrder)
{
    constexpr int kRows = 5000;
    const auto row = [](int i) { return std::to_string(i) + (i % 7 == 0 ? ",x,-10" : ",-30,-10"); };
    std::string input = "id,Tm-HH,Tm-ice\n";
    for (int i = 0; i < kRows; ++i)
        input += row(i) + "\n";
    const Result r = Run({}, input);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), kRows + 1u);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(lines[i + 1], row(i) + (i % 7 == 0 ? ",,,,,,Tm-HH 'x' is not a number"
                                                     : ",0.34,14.05,4.84,9.21,ternary,"));
}

// The exit status says which of three outcomes a run had; usage and input
// errors write no table at all.
struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    const char* message;  // part of standard error
};

TEST_F(Batch, ExitStatusAndMessageForEachOutcome)
{
    const StatusCase cases[] = {
        {"all computed", {}, "Tm-HH,Tm-ice\n-30,-10\n", 0, ""},
        {"standard input named -", {"-"}, "Tm-HH,Tm-ice\n-30,-10\n", 0, ""},
        {"a row warned", {}, "Tm-HH,Tm-ice\n-30,-10\n-30,-31\n", 1, ":3: Tm-ice cannot be < Tm-HH"},
        {"empty input", {}, "", 2, "quenwell-batch:<stdin>:1: the input is empty"},
        {"only blank lines", {}, "\n\r\n\n", 2, "the input is empty"},
        // a line of delimiters is blank, also as the last line without its end
        {"only delimiters", {"-d", "tab"}, ",\t", 2, "the input is empty"},
        {"no Tm-HH column", {}, "a,Tm-ice\n1,2\n", 2, ":1: no Tm-HH column in the header"},
        {"no Tm-ice column", {}, "Tm-HH,b\n1,2\n", 2, ":1: no Tm-ice column in the header"},
        // as many commas as semicolons: the guess is named with the remedy
        {"delimiter guessed wrong", {}, "Tm-HH;Tm-ice;a, b, c\n", 2,
         "(the header was read as comma-separated; --delimiter sets another)"},
        {"two Tm-HH columns", {}, "Tm-HH,TmHH,Tm-ice\n", 2, "columns 1 and 2 could both be Tm-HH"},
        {"--hh names no column", {"--hh", "x"}, "Tm-HH,Tm-ice\n", 2, "no column named 'x'"},
        {"same column twice", {"--hh", "t", "--ice", "t"}, "t\n", 2, "cannot be the same column"},
        {"unclosed quote", {}, "Tm-HH,Tm-ice\n-30,-10\n\"-30,-10\n", 2,
         ":3: a quote opened on this line is not closed before the end of the input"},
        // the line where the quote opened, not the one where the limit is hit
        {"unclosed quote over the record limit", {},
         "Tm-HH,Tm-ice\n-30,-10\n-30,\"-10\n" + [] {
             std::string lines;
             for (int i = 0; i < 12000; ++i)
                 lines += std::string(99, 'x') + "\n";
             return lines;
         }(), 2,
         ":3: a quote opened on this line is not closed within 1 MiB (the longest record read)"},
        {"UTF-16 with its mark", {}, std::string("\xFF\xFET\0m\0-\0H\0H\0\n\0", 14), 2,
         ":1: the input is not UTF-8 text (it looks like UTF-16"},
        {"UTF-16 without a mark", {}, std::string("T\0m\0-\0H\0H\0\n\0", 12), 2, "save the table as CSV in UTF-8"},
        // data that is not text is named as such, not as UTF-16
        {"a program, not a table", {"/bin/sh"}, "", 2, ":1: the input is not text (it holds a zero byte"},
        {"a zero byte in the header", {}, std::string("Tm-HH,Tm-ice\0\n-30,-10\n", 22), 2,
         ":1: the input is not text"},
        // two columns one letter case apart: --hh chooses the exact name
        {"--hh with a column in another case", {"--hh", "Tm-HH"}, "tm-hh,Tm-HH,Tm-ice\nx,-30,-10\n", 0, ""},
        {"--output= without a name", {"--output="}, "", 2, "-o (--output) needs a file name"},
        {"combined short options", {"-qV"}, "", 2, "unknown option '-q'"},
        {"text after a closing quote", {}, "Tm-HH,Tm-ice\n\"-30\"x,-10\n", 2, ":2: malformed quoting"},
        // the limit holds for the last record too, with or without its line break
        {"record too long", {}, "Tm-HH,Tm-ice,a\n-30,-10," + std::string(1 << 20, 'x') + "\n", 2,
         ":2: a record longer than 1 MiB (the longest record read)"},
        {"last record too long, no line break", {},
         "Tm-HH,Tm-ice,a\n-30,-10," + std::string(1 << 20, 'x'), 2,
         ":2: a record longer than 1 MiB (the longest record read)"},
        {"unknown option", {"--frobnicate"}, "", 2, "unknown option '--frobnicate'"},
        {"option without its value", {"--hh"}, "", 2, "option '--hh' needs a value"},
        {"bad delimiter", {"--delimiter", "|"}, "", 2, "--delimiter must be"},
        {"bad digits", {"--digits", "18"}, "", 2, "--digits must be"},
        {"two input files", {"a", "b"}, "", 2, "only one input FILE"},
        {"missing input file", {"/nonexistent/in.csv"}, "", 2, "cannot open '/nonexistent/in.csv'"},
        {"input is a folder", {"/tmp"}, "", 2, "'/tmp' is a folder"},
        {"unwritable output", {"-o", "/nonexistent/out.csv"}, "Tm-HH,Tm-ice\n-30,-10\n", 2,
         "cannot create a file in '/nonexistent'"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << "no table after a usage or input error";
        }
    }
}

TEST_F(Batch, HelpAndVersionGoToStandardOutput)
{
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, HasSubstr("Usage: quenwell-batch [OPTIONS] [FILE]"));
    EXPECT_THAT(help.out, HasSubstr("XNaCl (the mass ratio NaCl/(NaCl+CaCl2))"));
    EXPECT_THAT(help.out, HasSubstr("on by default when the delimiter is a semicolon"));

    const Result combined = Run({"-hV"});  // combined, as getopt takes them
    EXPECT_EQ(combined.status, 0);
    EXPECT_THAT(combined.out, HasSubstr("Usage: quenwell-batch"));

    const Result version = Run({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quenwell-batch " QUENWELL_PROJECT_VERSION "\n");
}

// -o writes the same table as standard output, through a temporary file that
// never stays behind, and never replaces the input.
TEST_F(Batch, OutputFileIsWhollyWrittenOrNotTouched)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n-30,-31\n";
    WriteFile(Path("in.csv"), input);
    const Result toStdout = Run({Path("in.csv")});

    const Result toFile = Run({Path("in.csv"), "-o", Path("out.csv")});
    EXPECT_EQ(toFile.status, 1);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(Path("out.csv")), toStdout.out);
    EXPECT_THAT(toFile.err, HasSubstr("quenwell-batch:" + Path("in.csv") + ":3: "));
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.csv", "out.csv"}));

    // An input error after rows were written leaves the old OUT as it was.
    WriteFile(Path("broken.csv"), "Tm-HH,Tm-ice\n-30,-10\n\"-30\"x,-10\n");
    const Result broken = Run({Path("broken.csv"), "-o", Path("out.csv")});
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(ReadFile(Path("out.csv")), toStdout.out);

    // The input itself, by its own name, through a link, or as standard input.
    symlink(Path("in.csv").c_str(), Path("link.csv").c_str());
    const Result refused[] = {
        Run({Path("in.csv"), "-o", Path("in.csv")}),
        Run({Path("in.csv"), "--output=" + Path("link.csv")}),
        Run({"-o", scratch_.path() + "/./in.csv"}, "", Path("in.csv")),
    };
    for (const Result& r : refused) {
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr("will not write over the input file"));
    }
    EXPECT_EQ(ReadFile(Path("in.csv")), input);
    EXPECT_EQ(Files(), (std::vector<std::string>{"broken.csv", "in.csv", "link.csv", "out.csv"}));

    // A read-only folder: no file can be made there.
    if (geteuid() != 0) {
        mkdir(Path("ro").c_str(), 0555);
        const Result ro = Run({Path("in.csv"), "-o", Path("ro/out.csv")});
        EXPECT_EQ(ro.status, 2);
        EXPECT_FALSE(Exists(Path("ro/out.csv")));
    }
}

// Input from a pipe that stays open: the rows read so far are written before
// the tool waits for more, and when that write fails the tool stops with the
// write's error instead of waiting for the input to end. The pipe's end comes
// only after the run has ended, or, so that a fault fails the test instead of
// hanging it, after two minutes: the test fails when that was needed.
TEST_F(Batch, AFailedWriteEndsTheRunWhileTheInputPipeWaits)
{
    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
    const int writer = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);  // keeps it open
    ASSERT_GE(writer, 0);
    const std::string rows = "Tm-HH,Tm-ice\n-30,-10\n";
    ASSERT_EQ(write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    std::promise<void> finished;
    std::promise<bool> endedTheInput;
    std::future<bool> inputEndedBeforeTheRun = endedTheInput.get_future();
    std::thread closer([writer, done = finished.get_future(), &endedTheInput] {
        const bool runEnded = done.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
        close(writer);
        endedTheInput.set_value(!runEnded);
    });
    const Result r = Run({"-o", "/dev/full"}, "", Path("in.fifo"));
    finished.set_value();
    closer.join();

    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("cannot write '/dev/full': No space left on device"));
    EXPECT_FALSE(inputEndedBeforeTheRun.get()) << "the tool waited for the input to end";
}

// The table and the summary go in place together: when the table cannot be
// put in place at the very end, neither is the summary, and no temporary
// file stays.
TEST_F(Batch, NoSummaryInPlaceWithoutTheTable)
{
    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
    const int writer = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    quenwell::test::Background run(QUENWELL_BATCH_PATH, {"-o", "out.csv", "--summary", "summary.csv"},
                                   Path("in.fifo"), scratch_.path(), [] {});
    const std::string rows = "Tm-HH,Tm-ice\n-30,-10\n";
    ASSERT_EQ(write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    // Once both temporary files are there (beside .stderr, .stdout and the
    // FIFO), the final name becomes a folder that a file cannot replace.
    for (int i = 0; i < 2000 && Files().size() < 5; ++i)
        usleep(10000);
    EXPECT_EQ(Files().size(), 5u) << "the temporary files did not appear";
    EXPECT_EQ(mkdir(Path("out.csv").c_str(), 0755), 0);
    WriteFile(Path("out.csv/keep"), "");
    close(writer);
    const Result r = run.Wait();

    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("cannot rename the output to 'out.csv'"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.fifo", "out.csv"}));
}

// -o through a link writes the file linked to and keeps the link; a device
// (reached here through a link in the scratch folder, so that a fault cannot
// replace the device itself) is written in place, its errors reported.
TEST_F(Batch, OutputThroughALinkKeepsTheLinkAndWritesItsTarget)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n";
    const std::string table = Run({}, input).out;
    mkdir(Path("real").c_str(), 0755);
    WriteFile(Path("real/old.csv"), "old\n");
    symlink(Path("real/old.csv").c_str(), Path("to-file.csv").c_str());
    symlink("/dev/null", Path("to-null.csv").c_str());
    symlink("/dev/full", Path("to-full.csv").c_str());

    const struct {
        const char* link;
        int status;
        const char* message;  // part of standard error
        const char* target;   // the file that must hold the table, or null
    } kRows[] = {
        {"to-file.csv", 0, "", "real/old.csv"},
        {"to-null.csv", 0, "", nullptr},
        {"to-full.csv", 2, "cannot write 'to-full.csv': No space left on device", nullptr},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.link);
        const Result r = Run({"-o", row.link}, input);
        EXPECT_EQ(r.status, row.status);
        EXPECT_THAT(r.err, HasSubstr(row.message));
        struct stat st {};
        ASSERT_EQ(lstat(Path(row.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
        if (row.target) {
            EXPECT_EQ(ReadFile(Path(row.target)), table);
        }
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"real", "to-file.csv", "to-full.csv", "to-null.csv"}));
}

// ---------------------------------------------------------------------------
// A hostile environment: closed descriptors, signals, limits, odd targets.
// Whatever happens, no message lands in the table, no temporary file stays
// and a failure is never reported as success.

// A table long enough for the run to write well past a small file-size
// limit, with one rejected row, so that there is a message to write.
std::string LongTable()
{
    std::string t = "Tm-HH,Tm-ice\n-30,-31\n";
    for (int i = 0; i < 4000; ++i)
        t += "-" + std::to_string(22 + i % 30) + ",-" + std::to_string(1 + i % 20) + "\n";
    return t;
}

// Names in the folder that are neither inputs nor outputs the test made.
std::vector<std::string> Leftovers(const std::vector<std::string>& files,
                                   const std::vector<std::string>& expected)
{
    std::vector<std::string> rest;
    for (const std::string& f : files)
        if (std::find(expected.begin(), expected.end(), f) == expected.end())
            rest.push_back(f);
    return rest;
}

// Waits (up to a minute) until the run has made its temporary file.
bool WaitForTemporaryFile(const quenwell::test::ScratchDir& dir)
{
    for (int i = 0; i < 6000; ++i) {
        for (const std::string& f : dir.Files())
            if (f[0] == '.' && f != ".stdout" && f != ".stderr")
                return true;
        usleep(10000);
    }
    return false;
}

TEST_F(Batch, StartedWithAClosedStandardStreamNoMessageEntersTheTable)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n-30,-31\n";
    WriteFile(Path("in.csv"), input);
    const std::string table = Run({"in.csv"}).out;
    for (int closed : {1, 2}) {
        SCOPED_TRACE(closed);
        quenwell::test::Background run(QUENWELL_BATCH_PATH, {"-o", "out.csv"}, Path("in.csv"),
                                       scratch_.path(), [closed] { close(closed); });
        EXPECT_EQ(run.Wait().status, 1);
        EXPECT_EQ(ReadFile(Path("out.csv")), table);
    }
}

// Under nohup (SIGHUP ignored) or as a script's background job (SIGINT
// ignored) those signals do not stop the run.
TEST_F(Batch, SignalsInheritedAsIgnoredStayIgnored)
{
    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
    const int writer = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    quenwell::test::Background run(QUENWELL_BATCH_PATH, {"-o", "out.csv"}, Path("in.fifo"),
                                   scratch_.path(), [] {
                                       signal(SIGHUP, SIG_IGN);
                                       signal(SIGINT, SIG_IGN);
                                   });
    ASSERT_TRUE(WaitForTemporaryFile(scratch_));
    kill(run.pid(), SIGHUP);
    kill(run.pid(), SIGINT);
    const std::string rows = "Tm-HH,Tm-ice\n-30,-10\n";
    ASSERT_EQ(write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    close(writer);
    const Result r = run.Wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(ReadFile(Path("out.csv")), HasSubstr("-30,-10,0.34,14.05"));
}

// Each way a run can be cut short: it ends as it should (a write error
// with status 2 and the file named, or death by the signal) and leaves
// neither the output nor a temporary file.
TEST_F(Batch, NoTemporaryFileOutlivesAnInterruptedRun)
{
    WriteFile(Path("in.csv"), LongTable());
    const std::vector<std::string> inputs{"in.csv", "in.fifo"};
    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);

    // Standard error is a pipe nobody reads (messages piped into head -1).
    {
        quenwell::test::Background run(QUENWELL_BATCH_PATH, {"in.csv", "-o", "out.csv"}, "/dev/null",
                                       scratch_.path(), [] {
                                           int p[2];
                                           if (pipe(p) == 0) {
                                               dup2(p[1], 2);
                                               close(p[0]);
                                               close(p[1]);
                                           }
                                       });
        EXPECT_EQ(run.Wait().status, 2);
        EXPECT_THAT(Leftovers(Files(), inputs), testing::IsEmpty());
    }
    // A file-size limit (ulimit -f).
    {
        quenwell::test::Background run(QUENWELL_BATCH_PATH, {"in.csv", "-o", "out.csv"}, "/dev/null",
                                       scratch_.path(), [] {
                                           const rlimit limit{16384, 16384};
                                           setrlimit(RLIMIT_FSIZE, &limit);
                                       });
        const Result r = run.Wait();
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr("cannot write 'out.csv': File too large"));
        EXPECT_THAT(Leftovers(Files(), inputs), testing::IsEmpty());
    }
    // Fatal signals beyond the usual three.
    for (int sig : {SIGTERM, SIGQUIT, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(sig);
        const int writer = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        quenwell::test::Background run(QUENWELL_BATCH_PATH, {"-o", "out.csv"}, Path("in.fifo"),
                                       scratch_.path(), [] {});
        ASSERT_TRUE(WaitForTemporaryFile(scratch_));
        kill(run.pid(), sig);
        const Result r = run.Wait();
        close(writer);
        EXPECT_EQ(r.status, 128 + sig);
        EXPECT_THAT(Leftovers(Files(), inputs), testing::IsEmpty());
    }
}

TEST_F(Batch, AnyLegalOutputNameAndModeAreKept)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n";
    const std::string table = Run({}, input).out;

    // A name of 250 bytes, near the usual limit of 255.
    const std::string longName = std::string(246, 'n') + ".csv";
    EXPECT_EQ(Run({"-o", longName}, input).status, 0);
    EXPECT_EQ(ReadFile(Path(longName)), table);

    // An existing file keeps its mode.
    WriteFile(Path("shared.csv"), "old\n");
    ASSERT_EQ(chmod(Path("shared.csv").c_str(), 0640), 0);
    EXPECT_EQ(Run({"-o", "shared.csv"}, input).status, 0);
    struct stat st {};
    ASSERT_EQ(stat(Path("shared.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A dangling link: the file it names is created, the link stays.
    ASSERT_EQ(symlink("made.csv", Path("dangling.csv").c_str()), 0);
    EXPECT_EQ(Run({"-o", "dangling.csv"}, input).status, 0);
    EXPECT_EQ(ReadFile(Path("made.csv")), table);
    ASSERT_EQ(lstat(Path("dangling.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A read-only file is refused before any row is read, root or not.
    WriteFile(Path("ro.csv"), "keep\n");
    ASSERT_EQ(chmod(Path("ro.csv").c_str(), 0444), 0);
    const Result ro = Run({"-o", "ro.csv"}, input);
    EXPECT_EQ(ro.status, 2);
    EXPECT_THAT(ro.err, HasSubstr("cannot write 'ro.csv': the file is read-only"));
    EXPECT_EQ(ReadFile(Path("ro.csv")), "keep\n");
}

// ---------------------------------------------------------------------------
// Reading: the same bytes give the same table however they arrive.

// Waits until the reader has taken every byte written to the FIFO (at most
// a minute, in case it has stopped reading).
void WaitUntilRead(int fifo)
{
    for (int i = 0; i < 60000; ++i) {
        int unread = 0;
        if (ioctl(fifo, FIONREAD, &unread) != 0 || unread == 0)
            return;
        usleep(1000);
    }
}

// Feeds `bytes` to a run through a FIFO a few bytes at a time, as a slow
// producer does: each piece once the one before it has been read, so every
// read returns one piece.
Result RunFedInPieces(const quenwell::test::ScratchDir& dir, const std::string& bytes)
{
    const std::string fifo = dir.Path("in.fifo");
    unlink(fifo.c_str());
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return {};
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    quenwell::test::Background run(QUENWELL_BATCH_PATH, {}, fifo, dir.path(), [] {});
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::string piece = bytes.substr(i, 3);
        if (write(writer, piece.data(), piece.size()) < 0)
            break;
        WaitUntilRead(writer);
    }
    close(writer);
    Result r = run.Wait();
    unlink(fifo.c_str());
    return r;
}

bool IsUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

TEST_F(Batch, AFileAndAPipeInPiecesReadTheSame)
{
    const struct {
        const char* name;
        const char* bytes;
        const char* table;  // expected standard output
    } kCases[] = {
        {"blank lines before a semicolon header",
         "\n\r\n;;\nTm-HH;Tm-ice\n-30;-10\n",
         "Tm-HH;Tm-ice;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning\n"
         "-30;-10;0,34;14,05;4,84;9,21;ternary;\n"},
        {"a quoted header field with a line break and commas",
         "\"Sample, as\nlabelled\";Tm-HH;Tm-ice\nA;-30;-10\n",
         "\"Sample, as\nlabelled\";Tm-HH;Tm-ice;XNaCl;Salinity_wt%;NaCl_wt%;CaCl2_wt%;Branch;Warning\n"
         "A;-30;-10;0,34;14,05;4,84;9,21;ternary;\n"},
        {"rows of delimiters only, as spreadsheets end an export",
         "Tm-HH,Tm-ice,Note\n-30,-10,a\n,,\n-30,-5,b\n,,\n,,",
         "Tm-HH,Tm-ice,Note,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
         "-30,-10,a,0.34,14.05,4.84,9.21,ternary,\n"
         "-30,-5,b,0.34,8.51,2.93,5.58,ternary,\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("in.csv"), c.bytes);
        const Result fromFile = Run({"in.csv"});
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, c.table);
        const Result fromPipe = RunFedInPieces(scratch_, c.bytes);
        EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
        EXPECT_EQ(fromPipe.out, c.table);
    }
}

// Over several read-ahead batches, computed rows (whose lines may come out a
// run at a time) and rows without results (each with its message) keep
// their order, also at the batches' edges, with nothing lost or repeated.
TEST_F(Batch, RowsKeepTheirOrderAcrossBatches)
{
    const std::size_t batch = quenwell::cli::RowPipeline::kBatchRows;
    const auto rejected = [&](std::size_t i) {
        return i % 97 == 5 || i % batch == 0 || i % batch == batch - 1;
    };
    std::string table = "Tm-HH,Tm-ice,Row\n";
    for (std::size_t i = 0; i < 3 * batch + 5; ++i)
        table += (rejected(i) ? "-30,-31," : "-30,-10,") + std::to_string(i) + "\n";
    const Result r = Run({}, table);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3 * batch + 6);
    std::string expectedErr;
    for (std::size_t i = 0; i < 3 * batch + 5; ++i) {
        const std::string n = std::to_string(i);
        if (rejected(i)) {
            ASSERT_EQ(lines[i + 1], "-30,-31," + n + ",,,,,,Tm-ice cannot be < Tm-HH");
            expectedErr += ":" + std::to_string(i + 2) + ": Tm-ice cannot be < Tm-HH\n";
        } else {
            ASSERT_EQ(lines[i + 1], "-30,-10," + n + ",0.34,14.05,4.84,9.21,ternary,");
        }
    }
    std::string err;
    for (const std::string& line : Lines(r.err))
        err += line.substr(line.find(":<stdin>") + 8) + "\n";
    EXPECT_EQ(err, expectedErr);
}

// A slow producer (a logger, a person typing) sees each row's result before
// it sends the next row: also when the rows so far fill the read-ahead's
// batch exactly, so that the reading waits with nothing in hand.
TEST_F(Batch, EachRowComesOutBeforeTheNextIsAwaited)
{
    for (const std::size_t rows : {std::size_t{2}, quenwell::cli::RowPipeline::kBatchRows}) {
        SCOPED_TRACE(rows);
        const std::string fifo = Path("in-" + std::to_string(rows) + ".fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        quenwell::test::Background run(QUENWELL_BATCH_PATH, {}, fifo, scratch_.path(), [] {});
        std::string table = "Tm-HH,Tm-ice\n";
        for (std::size_t i = 1; i < rows; ++i)
            table += "-30,-10\n";
        table += "-30,-31\n";  // the last row, warned on its line
        const std::string lastLine = ":" + std::to_string(rows + 1) + ": ";
        ASSERT_EQ(write(writer, table.data(), table.size()), static_cast<ssize_t>(table.size()));
        bool seen = false;
        for (int i = 0; i < 6000 && !seen; ++i) {  // up to a minute
            usleep(10000);
            seen = ReadFile(Path(".stdout")).find("-30,-31,,,,,,") != std::string::npos &&
                   ReadFile(Path(".stderr")).find(lastLine) != std::string::npos;
        }
        EXPECT_TRUE(seen) << "the rows read so far did not come out while the input waited";
        close(writer);
        EXPECT_EQ(run.Wait().status, 1);
    }
}

// A cell quoted in a message is cut at a character, not inside one: the
// table and the messages stay UTF-8.
TEST_F(Batch, AQuotedCellIsCutAtACharacterBoundary)
{
    const std::string note = "mesure trop élevée: xà refaire";  // à at bytes 23-24
    const Result r = Run({}, "Tm-HH,Tm-ice\n" + note + ",-10\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("'mesure trop élevée: x...'"));
    EXPECT_TRUE(IsUtf8(r.out)) << r.out;
    EXPECT_TRUE(IsUtf8(r.err)) << r.err;
}

// Run on its own output, the tool gives the same table again.
TEST_F(Batch, RunningOnItsOwnOutputGivesTheSameTable)
{
    const std::string input = "Sample;Tm-HH;Tm-ice\nA;-30;-10\nB;-21,21;-5\nC;-30;-31\n";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--sigma", "0.1"}}) {
        std::vector<std::string> once = options, twice = options;
        once.insert(once.end(), {"-o", "once.csv"});
        twice.insert(twice.end(), {"once.csv", "-o", "twice.csv"});
        EXPECT_EQ(Run(once, input).status, 1);
        EXPECT_EQ(Run(twice).status, 1);
        EXPECT_EQ(ReadFile(Path("twice.csv")), ReadFile(Path("once.csv")));
    }
}

}  // namespace

// Standard output's reader going away (quenwell-batch ... | head) ends the
// run quietly, as a SIGPIPE ends cat: no message, the status of that signal,
// no file of the run left behind.
TEST_F(Batch, AReaderThatGoesAwayEndsTheRunQuietly)
{
    std::string table = "Tm-HH,Tm-ice\n";
    for (int i = 0; i < 100000; ++i)  // far more than a pipe holds
        table += "-30,-10\n";
    WriteFile(Path("in.csv"), table);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    quenwell::test::Background run(QUENWELL_BATCH_PATH, {"in.csv", "--summary", "summary.csv"},
                                   "/dev/null", scratch_.path(), [&] {
                                       dup2(pipeFds[1], 1);
                                       close(pipeFds[0]);
                                       close(pipeFds[1]);
                                   });
    close(pipeFds[1]);
    char first[64];
    EXPECT_GT(read(pipeFds[0], first, sizeof first), 0);  // the run has begun writing
    close(pipeFds[0]);
    const Result r = run.Wait();
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.csv"}));
}
