// The page's reverse table against quenwell-batch --reverse: the same table
// gives the same output bytes.
#include <string>

#include <gtest/gtest.h>

#include "cli/batch.h"
#include "tests/cli/cli_test_support.h"
#include "tests/web/open_table.h"
#include "web/engine/table_job.h"

namespace {

using quenwell::test::OpenTable;

// Converts one table by two routes, the page's engine and the batch tool, and expects identical
// bytes. The engine's functions take no handle, so one table is worked on at a time: open, step
// until done, copy the output, close. The batch route passes through files in a scratch directory
// that the cases share.
std::string ThroughThePage(const std::string& input, int digits)
{
    EXPECT_EQ(OpenTable(input, {{"reverse", "1"}, {"digits", std::to_string(digits)}}), 0)
        << qw_table_message();
    while (qw_table_step(1000) == 0) {
    }
    // Copied with its explicit size, and before qw_table_close ends the job that the output
    // belongs to.
    std::string out(qw_table_output(), qw_table_output_size());
    EXPECT_EQ(qw_table_svg("", 0), std::string()) << "no diagram of a reverse table";
    qw_table_close();
    return out;
}

std::string ThroughTheBatchTool(const std::string& input, int digits,
                                const quenwell::test::ScratchDir& scratch)
{
    quenwell::test::WriteFile(scratch.Path("in.csv"), input);
    quenwell::cli::Options options;
    options.input = scratch.Path("in.csv");
    options.output = scratch.Path("out.csv");
    options.digits = digits;
    options.reverse = true;
    // Only kFailed is ruled out, because some tables hold rows that cannot be computed, such as
    // "C,x,5", and still have to produce output.
    EXPECT_NE(quenwell::cli::RunBatch(options, {}), quenwell::cli::kFailed);
    return quenwell::test::ReadFile(scratch.Path("out.csv"));
}

TEST(ReverseTableJob, SameBytesAsTheBatchTool)
{
    const quenwell::test::ScratchDir scratch("quenwell-reverse-job-test");
    // input is a std::string because one case is itself the output of ThroughThePage, run while
    // the array is being built.
    struct Case {
        const char* name;
        std::string input;
        int digits;
    };
    const std::string plain = "Sample,XNaCl,Salinity_wt%\nA,0.5,20\nB,1,23.19\nC,x,5\nD,0.1,29\n";
    const Case kCases[] = {
        {"comma, decimal point", plain, 2},
        {"salts, semicolons, decimal commas, BOM and CRLF",
         "\xEF\xBB\xBFNaCl_wt%;CaCl2_wt%;Note\r\n12;8;\"a; b\"\r\n0;0;\r\n10,5;0;\r\n", 4},
        {"a reversed table again: the measured-looking Tm-HH kept, the results beside",
         ThroughThePage(plain, 3), 5},
        {"a forward run's output: its temperatures kept",
         "Sample,Tm-HH,Tm-ice,XNaCl,Salinity_wt%,Branch,Warning\nA,-30,-10,0.34,14.05,ternary,\n"
         "B,-33.1,n/a,,,,Tm-ice 'n/a' is not a number\n",
         2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThroughThePage(c.input, c.digits), ThroughTheBatchTool(c.input, c.digits, scratch));
    }
    // Agreement alone would miss an error common to both routes, so one output is spelled out. Row
    // A keeps its -30 and -10 and gains -30.12 and -10.00 in the _reverse columns. Row B has no
    // composition, so its results stay empty and Warning_reverse says why. The index 3 relies on
    // the order of kCases.
    EXPECT_EQ(ThroughThePage(kCases[3].input, 2),
              "Sample,Tm-HH,Tm-ice,XNaCl,Salinity_wt%,Branch,Warning,Tm-HH_reverse,Tm-ice_reverse,"
              "Branch_reverse,Warning_reverse\n"
              "A,-30,-10,0.34,14.05,ternary,,-30.12,-10.00,ternary,\n"
              "B,-33.1,n/a,,,,Tm-ice 'n/a' is not a number,,,,XNaCl is empty; Salinity_wt% is empty\n");
}

TEST(ReverseTableJob, MissingColumnsSayWhich)
{
    const std::string input = "Tm-HH,Tm-ice\n-30,-10\n";
    // The header has the temperatures but no composition, so opening returns 1; the message is
    // read before the close.
    EXPECT_EQ(OpenTable(input, {{"reverse", "1"}}), 1);
    EXPECT_EQ(std::string(qw_table_message()),
              "no XNaCl and Salinity_wt% columns in the header, nor NaCl_wt% and CaCl2_wt% "
              "(the header was read as comma-separated; Delimiter sets another)");
    qw_table_close();
}

}  // namespace
