// The output file in a process that handles some signals itself (a host
// program, or libFuzzer with its timer): such a signal is the program's to
// answer and does not end the process, so the file being written stays and
// is put in place. A program of its own, since the file's signal handling
// is set up once per process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "cli/output_file.h"
#include "tests/cli/cli_test_support.h"

namespace {

volatile std::sig_atomic_t g_handled = 0;

TEST(OutputFile, ASignalTheProgramHandlesLeavesTheFileBeingWritten)
{
    struct sigaction action {};
    action.sa_handler = [](int) { g_handled = g_handled + 1; };
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGALRM, SIGUSR1})
        ASSERT_EQ(sigaction(sig, &action, nullptr), 0);
    const quenwell::test::ScratchDir dir("quenwell-output-file");
    for (int sig : {SIGALRM, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(sig);
        const std::string path = dir.Path("out.csv");
        quenwell::cli::OutputFile file;
        ASSERT_TRUE(file.Create(path, -1).ok());
        ASSERT_EQ(write(file.fd(), "Tm-HH\n", 6), 6);
        raise(sig);
        EXPECT_TRUE(file.Commit().ok());
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "Tm-HH\n");
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.csv"});
    }
    EXPECT_EQ(g_handled, 3);
}

}  // namespace
