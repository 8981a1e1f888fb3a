// quenwell-batch --summary as a user runs it: the summary beside the table,
// in the table's own format; usage errors before any output; and no file
// half-written or left behind when the run fails or is stopped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"

namespace {

using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

class Summary : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    std::vector<std::string> Files() const { return scratch_.Files(); }

    // Waits for the program to end and returns its exit status and both output streams. A test
    // that has to act while the program is still running must start it by itself, as the last one
    // does.
    Result Run(const std::vector<std::string>& args)
    {
        return quenwell::test::RunProgram(QUENWELL_BATCH_PATH, args, "/dev/null", scratch_.path());
    }

    quenwell::test::ScratchDir scratch_{"quenwell-summary-test"};
};

// Three assemblages read with semicolons and decimal commas: a rejected row,
// a blank Th, a Th that is text. Expected values by hand at one decimal
// (Tm-ice of F1: -10, -12, -11; Th of F1: 150,5 and 152; F2 one row).
TEST_F(Summary, WritesOneRowPerGroupInTheTablesFormat)
{
    // The CRLF line ends and the semicolons are part of the format the summary has to take over,
    // so the expected strings below carry both.
    WriteFile(Path("in.csv"),
              "FIA;Tm-HH;Tm-ice;Th(LV)\r\n"
              "F1;-30;-10;150,5\r\n"
              "F2;-21,2;-5;n.d.\r\n"
              "F1;-30;-12;152\r\n"
              "F1;-60;-10;149\r\n"  // rejected
              "F1;-30;-11;\r\n");
    // "fia" finds the column FIA in spite of its letter case. The Tm-ice values of F1 span exactly
    // the width of 2 given here, and the expected "yes" shows that the limit itself still passes.
    const Result r = Run({Path("in.csv"), "-o", Path("out.csv"), "--group", "fia", "--summary",
                          Path("sum.csv"), "--digits", "1", "--consistency", "Tm-ice=2"});
    // Status 1 and not 2: both files are written although one row could not be computed.
    EXPECT_EQ(r.status, 1);
    // The one cell counted is "n.d."; the blank Th in the last row is missing data and is not
    // reported.
    EXPECT_THAT(r.err, HasSubstr("quenwell-batch: Th(LV): 1 cell is not a number; the summary "
                                 "leaves it out\n"));
    const std::string summary = ReadFile(Path("sum.csv"));
    // The first column is headed as in the table, FIA, not as typed after --group.
    EXPECT_THAT(summary, testing::StartsWith("FIA;n;n_computed;Tm-HH_mean;"));
    EXPECT_THAT(summary, HasSubstr(";Th(LV)_mean;Th(LV)_sd;Th(LV)_median;Th(LV)_min;Th(LV)_max;"
                                   "Th(LV)_range;Th(LV)_w90;Consistent\r\n"));
    // F1: Tm-HH, then Tm-ice, ..., Th(LV), Consistent
    EXPECT_THAT(summary, HasSubstr("\r\nF1;4;3;-30,0;0,0;-30,0;-30,0;-30,0;0,0;0,0;"
                                   "-11,0;1,0;-11,0;-12,0;-10,0;2,0;2,0;"));
    // Th of F1 is 150.5 and 152: the mean 151.25 is written as 151,3 and the deviation 1.5/√2 =
    // 1.06 as 1,1. The minimum of 150,5 shows that the rejected row's 149 is left out, though that
    // row still counts in n.
    EXPECT_THAT(summary, HasSubstr(";151,3;1,1;151,3;150,5;152,0;1,5;1,5;yes\r\n"));
    // A single value has no sample deviation, so that cell stays empty while mean and median are
    // both filled.
    EXPECT_THAT(summary, HasSubstr("\r\nF2;1;1;-21,2;;-21,2;"));
    EXPECT_THAT(summary, testing::EndsWith(";;;;;;;;too few\r\n"));  // F2 has no Th
    // Three line ends: the header, F1 and F2.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 3);

    // The same to standard output, the table going to its file.
    const Result toStdout = Run({Path("in.csv"), "-o", Path("out2.csv"), "--group", "FIA",
                                 "--summary", "-", "--digits", "1", "--consistency",
                                 "Tm-ice=2"});
    EXPECT_EQ(toStdout.out, summary);
    EXPECT_EQ(ReadFile(Path("out2.csv")), ReadFile(Path("out.csv")));
}

TEST_F(Summary, WithoutGroupsAndWithStatColumns)
{
    WriteFile(Path("in.csv"), "Tm-HH,Tm-ice,Th,Size\n-30,-10,400.1,5\n-30,-10,415.1,7\n");
    const Result r = Run({Path("in.csv"), "-o", Path("out.csv"), "--summary", "-", "--stat",
                          "size"});
    EXPECT_EQ(r.status, 0);
    // Without --group the first column is headed "group" and the whole table becomes one row named
    // "all".
    EXPECT_THAT(r.out, testing::StartsWith("group,n,n_computed,"));
    EXPECT_THAT(r.out, HasSubstr(",Size_w90\nall,2,2,"));
    // Sizes 5 and 7 give the mean 6 and the sample deviation √2 = 1.41, at two decimals since no
    // --digits is given.
    EXPECT_THAT(r.out, testing::EndsWith(",6.00,1.41,6.00,5.00,7.00,2.00,2.00\n"));
    EXPECT_THAT(r.out, testing::Not(HasSubstr("Th_")));  // --stat replaces the Th column
}

TEST_F(Summary, UsageErrorsStopTheRunBeforeAnyOutput)
{
    WriteFile(Path("in.csv"), "FIA,Tm-HH,Tm-ice,Th\nA,-30,-10,150\n");
    const std::string in = Path("in.csv"), out = Path("out.csv"), sum = Path("sum.csv");
    // The first four cases send two outputs, or an output and the input, to one place. The next
    // three use options that need a summary. The others give a malformed width or a column that is
    // unknown or ambiguous, except the last: its options are fine, but the summary's folder does
    // not exist.
    struct {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{in, "--summary", "-"}, "--summary - writes to standard output, where the table goes"},
        {{in, "-o", "-", "--summary", "-"}, "--summary - writes to standard output"},
        {{in, "-o", out, "--summary", out}, "--summary must name a file of its own"},
        {{in, "-o", out, "--summary", in}, "--summary must name a file of its own"},
        {{in, "--stat", "Th"}, "--stat only applies to a summary"},
        {{in, "--consistency", "Th=15"}, "--consistency only applies to a summary"},
        {{in, "--group", "FIA"}, "--group only applies to a diagram or a summary"},
        {{in, "-o", out, "--summary", sum, "--consistency", "Th"}, "QUANTITY=WIDTH"},
        {{in, "-o", out, "--summary", sum, "--consistency", "Th=-1"}, "QUANTITY=WIDTH"},
        {{in, "-o", out, "--summary", sum, "--consistency", "=5"}, "QUANTITY=WIDTH"},
        {{in, "-o", out, "--summary", sum, "--consistency", "Th=nan"}, "QUANTITY=WIDTH"},
        {{in, "-o", out, "--summary", sum, "--consistency", "Thx=5"},
         "--consistency 'Thx': the summary has no such quantity (it has Tm-HH, Tm-ice, XNaCl, "
         "Salinity_wt%, NaCl_wt%, CaCl2_wt%, Th)"},
        {{in, "-o", out, "--summary", sum, "--stat", "Size"},
         "--stat 'Size': the header has no such column"},
        // a name is quoted on the message's one line
        {{in, "-o", out, "--summary", sum, "--stat", "Si\nze"},
         "--stat 'Si?ze': the header has no such column\n"},
        {{in, "-o", out, "--summary", sum, "--stat", "Th", "--stat", "th"},
         "--stat 'th': column 4 is named twice"},
        {{in, "-o", out, "--summary", sum, "--stat", "tm-hh"},
         "--stat 'tm-hh': the summary already has a quantity named 'Tm-HH'; its columns would be "
         "ambiguous"},
        {{in, "-o", out, "--summary", sum, "--group", "Site"}, "--group 'Site'"},
        {{in, "-o", out, "--summary", Path("no/such/folder/sum.csv")}, "cannot create a file"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
        // The cases share one folder, so a file left by one of them would fail this check in the
        // later ones too.
        EXPECT_EQ(Files(), std::vector<std::string>{"in.csv"}) << c.message;
    }
}

TEST_F(Summary, AFailedSummaryLeavesNoTableBehind)
{
    WriteFile(Path("in.csv"), "Tm-HH,Tm-ice\n-30,-10\n");
    // /dev/full can be opened, but writing to it fails for lack of space. The failure thus comes
    // while the summary is written, and out.csv must be absent although nothing is wrong with the
    // table.
    const Result r = Run({Path("in.csv"), "-o", Path("out.csv"), "--summary", "/dev/full"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("--summary '/dev/full': No space left on device"));
    EXPECT_EQ(Files(), std::vector<std::string>{"in.csv"});
}

// Stopped while it waits for input, with both the table and the summary
// under their temporary names: neither may stay behind.
TEST_F(Summary, AStoppedRunLeavesNoTemporaryFiles)
{
    // A reader of a FIFO sees no end of input while a writer holds it open, which keeps the
    // program waiting for as long as the test needs.
    const std::string fifo = Path("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{QUENWELL_BATCH_PATH, fifo, "-o", Path("out.csv"), "--summary",
                                  Path("sum.csv")};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the program
    // has been started.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Started directly and not through Run, because the test needs the process id while the
    // program is running.
    ASSERT_EQ(posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Opening a FIFO for writing blocks until the other side opens it for reading, so after this
    // line the program has its input open.
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string start = "Tm-HH,Tm-ice\n-30,-10\n";
    ASSERT_EQ(write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    // Both temporary files (hidden, beside their targets) exist once the
    // header has been read.
    const auto temporaries = [&] {
        int n = 0;
        for (const std::string& f : Files())
            n += f[0] == '.';
        return n;
    };
    // The program runs at its own pace, and a signal sent before both files exist would not test
    // their removal.
    for (int i = 0; i < 6000 && temporaries() < 2; ++i)  // up to a minute
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // EXPECT and not ASSERT, so that on failure the program is still stopped and waited for below.
    EXPECT_EQ(temporaries(), 2);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Closed only after the program has ended: an earlier close would mean end of input, and the
    // run could finish normally and write its files.
    close(writer);
    // The process must die from the signal itself and not exit with a status of its own, so
    // whoever started it can tell that it was stopped.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Files(), std::vector<std::string>{"in.fifo"});
}

}  // namespace
