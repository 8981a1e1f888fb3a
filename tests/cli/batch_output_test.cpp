// quenwell-batch's outcomes and outputs: exit statuses, help and version, -o
// written whole or not at all, the summary with its table, links and devices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/batch_fixture.h"

namespace {

using quenwell::test::Batch;
using quenwell::test::Exists;
using quenwell::test::Lines;
using quenwell::test::ReadFile;
using quenwell::test::WriteFile;
using Result = quenwell::test::CommandResult;
using testing::HasSubstr;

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

}  // namespace
