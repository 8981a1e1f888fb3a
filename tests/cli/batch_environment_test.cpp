// quenwell-batch in a hostile environment: closed descriptors, signals,
// limits, odd targets.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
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

}  // namespace
