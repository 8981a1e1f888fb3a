// quenwell-batch on streams: pipes fed in pieces, rows in order across
// batches, rows written before more input is awaited, its own output read
// back, a reader that goes away.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/row_pipeline.h"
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
