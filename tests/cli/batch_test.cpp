// quenwell-batch as a user runs it, row by row: results and reasons, the
// calculator's texts, digits, sigma, the table formats, rejected rows.

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "core/text/number_text.h"
#include "tests/cli/batch_fixture.h"

namespace {

using quenwell::test::Batch;
using quenwell::test::Exists;
using quenwell::test::Lines;
using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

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

constexpr const char* kEmptyTmHH =
    "Tm-HH is empty: if hydrohalite was not seen to melt enter Tm-HH = Tm-ice (for Tm-ice at "
    "or below -21.2 oC) or -21.2 (above it) for the largest possible XNaCl and salinity";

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
    {"", "-10", "", kEmptyTmHH},  // with a Tm-ice: the calculator's advice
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
    {"\u00a0", "-10", "", kEmptyTmHH},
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

// --tm-hh-unobserved maximum takes the calculator's advice for each row with
// an empty Tm-HH cell: Tm-HH = Tm-ice at or below -21.2, else -21.2, and marks
// the branch as maximum values; the cell itself stays empty, and every other
// row is as without the option.
TEST_F(Batch, AnUnobservedTmHHGivesTheMaximumValuesWhenAsked)
{
    const std::string input = "Tm-HH,Tm-ice\n,-10\n,-30\n , -21.2\n,-60\n,x\n-30,-10\n";
    const Result r = Run({"--tm-hh-unobserved", "maximum"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning",
                                ",-10,1.00,13.94,13.94,0.00,NaCl-H2O (maximum),",
                                ",-30,0.34,25.79,8.89,16.91,cotectic (maximum),",
                                " , -21.2,1.00,23.20,23.20,0.00,cotectic (maximum),",
                                ",-60,,,,,,Tm-HH cannot be < -52 oC; Tm-ice cannot be < -52 oC",
                                ",x,,,,,,Tm-HH is empty; Tm-ice 'x' is not a number",
                                "-30,-10,0.34,14.05,4.84,9.21,ternary,",
                            }));
    // The Tm-HH taken is no measurement: the summary describes the one measured.
    const Result summary = Run({"--tm-hh-unobserved", "maximum", "--summary", "-", "-o",
                                Path("out.csv")},
                               input);
    EXPECT_THAT(Lines(summary.out).at(1), testing::StartsWith("all,6,4,-30.00,,-30.00,"));
    const Result without = Run({}, input);
    EXPECT_THAT(without.out, HasSubstr("\n,-10,,,,,," + std::string(kEmptyTmHH) + "\n"));

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--tm-hh-unobserved", "max"},
          std::vector<std::string>{"--tm-hh-unobserved", "maximum", "--reverse"},
          std::vector<std::string>{"--tm-hh-unobserved", "maximum", "--system", "h2o-nacl"}}) {
        const Result refused = Run(args, input);
        EXPECT_EQ(refused.status, 2) << args.back();
        EXPECT_THAT(refused.err, HasSubstr("--tm-hh-unobserved")) << args.back();
    }
}

// A column the table has and the run does not read is named once, on
// standard error, before the rows; the table and the exit status are those
// of the same table without it.
TEST_F(Batch, AColumnThatIsNotReadIsNamedOnce)
{
    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* notice;
    } cases[] = {
        {{}, "Tm-HH,Tm-ice,Tm-halite (\u00b0C)\n-30,-10,200\n-30,-10,\n",
         "column 3 'Tm-halite (\u00b0C)' is not read: in H2O-NaCl-CaCl2 the salinity comes from "
         "Tm-HH and Tm-ice (Tm-halite is read in H2O-NaCl)"},
        {{"--system", "h2o-nacl"}, "TmHH,Tm-ice\n-30,-5\n-21.2,-10\n",
         "column 1 'TmHH' is not read: in H2O-NaCl the salinity comes from Tm-ice or Tm-halite"},
        {{"--reverse"}, "XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%\n0.5,20,10,10\n1,10,10,0\n",
         "columns 3 'NaCl_wt%' and 4 'CaCl2_wt%' are not read: the compositions come from "
         "XNaCl and Salinity_wt%"},
        {{"--reverse"}, "CaCl2_wt%,XNaCl,Salinity_wt%\n10,0.5,20\n",
         "column 1 'CaCl2_wt%' is not read: the compositions come from XNaCl and Salinity_wt%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, std::string("quenwell-batch:<stdin>:1: notice: ") + c.notice + "\n");
        EXPECT_EQ(Lines(r.out).size(), 1u + (c.input[0] == 'C' ? 1u : 2u));
    }
    EXPECT_EQ(Run({}, "Tm-HH,Tm-ice\n-30,-10\n").err, "") << "no notice without such a column";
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

}  // namespace
