// quenwell-batch --reverse as a user runs it: compositions in, temperatures
// out; the forward run on that output gives the compositions back; rows
// without temperatures keep their place with the reason.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/systems/h2o_nacl_cacl2/reverse.h"
#include "tests/cli/cli_test_support.h"

namespace {

using quenwell::ReasonText;
using quenwell::ReverseReason;
using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

class ReverseCommand : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }

    Result Run(const std::vector<std::string>& args)
    {
        return quenwell::test::RunProgram(QUENWELL_BATCH_PATH, args, "/dev/null", scratch_.path());
    }

    quenwell::test::ScratchDir scratch_{"quenwell-reverse-test"};
};

// The lines of a text, without their line ends.
using quenwell::test::Lines;

// Compositions typed to two decimals on every piece: temperatures written
// with two decimals more give them back, to the digits typed, through the
// forward run (which writes XNaCl and Salinity_wt% where they stand).
TEST_F(ReverseCommand, ForwardRunGivesTheCompositionsBack)
{
    const std::vector<std::string> rows = {
        "0.50,20.00,ternary",   "0.90,12.50,ternary",  "0.21,27.00,ternary",
        "0.10,5.00,ternary",    "0.10,29.00,cotectic", "0.06,31.00,cotectic",
        "0.30,26.00,ternary",   "1.00,0.00,NaCl-H2O",  "1.00,23.00,NaCl-H2O",
        "0.99,0.50,ternary",    "0.06,10.00,ternary",
    };
    std::string table = "XNaCl,Salinity_wt%,Expected\n";
    for (const std::string& row : rows)
        table += row + '\n';
    WriteFile(Path("in.csv"), table);

    const Result reverse = Run({"--reverse", "--digits", "4", "in.csv", "-o", "reversed.csv"});
    ASSERT_EQ(reverse.status, 0) << reverse.err;
    EXPECT_EQ(reverse.err, "");
    const Result forward = Run({"--digits", "2", "reversed.csv"});
    ASSERT_EQ(forward.status, 0) << forward.err;

    const std::vector<std::string> reversed = Lines(ReadFile(Path("reversed.csv")));
    const std::vector<std::string> back = Lines(forward.out);
    ASSERT_EQ(reversed.size(), rows.size() + 1);
    ASSERT_EQ(back.size(), rows.size() + 1);
    EXPECT_EQ(reversed[0], "XNaCl,Salinity_wt%,Expected,Tm-HH,Tm-ice,Branch,Warning");
    EXPECT_EQ(back[0], "XNaCl,Salinity_wt%,Expected,Tm-HH,Tm-ice,Branch,Warning,NaCl_wt%,CaCl2_wt%");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const std::string composition = rows[i].substr(0, rows[i].rfind(','));
        const std::string branch = rows[i].substr(rows[i].rfind(',') + 1);
        EXPECT_THAT(reversed[i + 1], testing::EndsWith("," + branch + ","));
        EXPECT_EQ(back[i + 1].substr(0, composition.size() + 1), composition + ",");
        EXPECT_THAT(back[i + 1], HasSubstr("," + branch + ","));
    }
}

// Every row keeps its place; a row without temperatures has empty Tm-HH,
// Tm-ice and Branch cells and its reason, also on standard error.
TEST_F(ReverseCommand, RowsWithoutTemperaturesSayWhy)
{
    struct Row {
        const char* cells;
        std::string warning;
    };
    const Row kRows[] = {
        {"0.5,20", ""},
        {"0.01,5", ReasonText(ReverseReason::XNaClBelowReach)},
        {"1.5,5", ReasonText(ReverseReason::XNaClOutsideUnit)},
        {"-0.5,5", ReasonText(ReverseReason::XNaClOutsideUnit)},
        {"1e999,5", ReasonText(ReverseReason::XNaClNotNumber)},
        {"0.5,-1", ReasonText(ReverseReason::SalinityNegative)},
        {"0.5,0", ReasonText(ReverseReason::SalinityBelowReach)},
        {"0.5,40", ReasonText(ReverseReason::SalinityAboveReach)},
        {"0.13,27.1", ReasonText(ReverseReason::SalinityBetweenBranches)},
        {"1,23.19", ReasonText(ReverseReason::NaClH2OGap)},
        {"abc,5", "XNaCl 'abc' is not a number"},
        {"0.5,", "Salinity_wt% is empty"},
        {"0.5,\"1,5\"", "Salinity_wt% '1,5' is not a number (a decimal comma? see --decimal-comma)"},
        {"0.5", "the row has 1 fields, the header has 2"},
    };
    std::string table = "XNaCl,Salinity_wt%\n";
    for (const Row& r : kRows)
        table += std::string(r.cells) + '\n';
    WriteFile(Path("in.csv"), table);

    const Result run = Run({"--reverse", "in.csv"});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), std::size(kRows) + 1);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].cells);
        const Row& r = kRows[i];
        if (r.warning.empty()) {
            EXPECT_THAT(lines[i + 1], testing::EndsWith(",ternary,"));
            continue;
        }
        const bool quoted = r.warning.find(',') != std::string::npos;
        EXPECT_THAT(lines[i + 1],
                    testing::EndsWith(quoted ? ",,,,\"" + r.warning + '"' : ",,,," + r.warning));
        EXPECT_THAT(run.err, HasSubstr("in.csv:" + std::to_string(i + 2) + ": " + r.warning + "\n"));
    }
}

// The salts in wt.% are the same composition in other words, here in a
// semicolon table with decimal commas.
TEST_F(ReverseCommand, SaltColumnsGiveTheSameTemperatures)
{
    WriteFile(Path("ratio.csv"), "XNaCl;Salinity_wt%\n0,6;20\n1;10\n");
    WriteFile(Path("salts.csv"), "nacl_wt%;CaCl2_wt%\n12;8\n10;0\n0;0\n");
    const Result ratio = Run({"--reverse", "ratio.csv"});
    const Result salts = Run({"--reverse", "salts.csv"});
    ASSERT_EQ(ratio.status, 0) << ratio.err;
    const std::vector<std::string> a = Lines(ratio.out), b = Lines(salts.out);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], "nacl_wt%;CaCl2_wt%;Tm-HH;Tm-ice;Branch;Warning");
    // The cells after the two composition cells.
    const auto results = [](const std::string& line) {
        return line.substr(line.find(';', line.find(';') + 1));
    };
    EXPECT_EQ(results(a[1]), results(b[1]));
    EXPECT_EQ(results(a[2]), results(b[2]));
    EXPECT_THAT(a[1], HasSubstr(";-25,16;")) << "decimal commas in the results too";
    EXPECT_EQ(b[3], std::string("0;0;;;;") + ReasonText(ReverseReason::NoSalt));
}

// A table that already has Tm-HH, Tm-ice, Branch or Warning columns (the
// forward run's output, say) keeps every cell: the temperatures found go into
// columns of their own, after the table's, and a second run fills those.
TEST_F(ReverseCommand, MeasuredTemperaturesAreKept)
{
    ASSERT_EQ(Run({QUENWELL_SOURCE_DIR "/docs/inclusions.csv", "-o", "fwd.csv"}).status, 1);
    const Result reverse = Run({"--reverse", "fwd.csv", "-o", "rev.csv"});
    EXPECT_EQ(reverse.status, 1) << "QW-04 and QW-05 have no composition";
    const std::vector<std::string> fwd = Lines(ReadFile(Path("fwd.csv")));
    const std::vector<std::string> rev = Lines(ReadFile(Path("rev.csv")));
    ASSERT_EQ(rev.size(), fwd.size());
    EXPECT_EQ(rev[0], fwd[0] + ",Tm-HH_reverse,Tm-ice_reverse,Branch_reverse,Warning_reverse");
    for (std::size_t i = 1; i < fwd.size(); ++i)
        EXPECT_EQ(rev[i].substr(0, fwd[i].size() + 1), fwd[i] + ",") << "every input cell kept";
    EXPECT_THAT(rev[1], testing::EndsWith(",-30.12,-10.00,ternary,"));
    EXPECT_THAT(rev[4], testing::EndsWith(",,,,XNaCl is empty; Salinity_wt% is empty"));

    const Result again = Run({"--reverse", "rev.csv"});
    EXPECT_EQ(again.out, ReadFile(Path("rev.csv"))) << "a second run fills the same columns";

    // A measured column with a unit, or in another case, is a measured column too.
    WriteFile(Path("units.csv"), "XNaCl,Salinity_wt%,tm-hh (\u00b0C)\n0.5,20,-26.7\n");
    EXPECT_EQ(Lines(Run({"--reverse", "units.csv"}).out).at(1),
              "0.5,20,-26.7,-26.68,-17.68,ternary,");
}

TEST_F(ReverseCommand, RefusesWhatDoesNotApply)
{
    WriteFile(Path("in.csv"), "Tm-HH,Tm-ice\n-25,-10\n");
    const Result missing = Run({"--reverse", "in.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("no XNaCl and Salinity_wt% columns in the header, nor "
                                       "NaCl_wt% and CaCl2_wt%"));
    EXPECT_EQ(missing.out, "");

    WriteFile(Path("twice.csv"), "XNaCl,Salinity_wt%,xnacl\n0.5,20,0.5\n");
    const Result twice = Run({"--reverse", "twice.csv"});
    EXPECT_EQ(twice.status, 0) << "the exact name wins over another letter case";
    WriteFile(Path("same.csv"), "XNaCl,Salinity_wt%,XNaCl\n0.5,20,0.5\n");
    EXPECT_THAT(Run({"--reverse", "same.csv"}).err,
                HasSubstr("columns 1 and 3 are both named 'XNaCl'"));

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--reverse", "--sigma", "0.1"},
          std::vector<std::string>{"--hh", "T", "--reverse"},
          std::vector<std::string>{"--reverse", "--plot", "d.svg"},
          std::vector<std::string>{"--reverse", "--summary", "s.csv", "-o", "t.csv"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args[0] << ' ' << args[1];
        EXPECT_THAT(r.err, HasSubstr("does not apply to --reverse"));
    }
}

}  // namespace
