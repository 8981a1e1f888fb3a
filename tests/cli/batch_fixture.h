// The fixture of the quenwell-batch command tests: each case starts the
// built program in a fresh folder with a table on its standard input or in a
// file, and checks what it writes, what it reports and its exit status.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"

namespace quenwell::test {

// A fresh folder per test for inputs, outputs and the captured streams.
class Batch : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    std::vector<std::string> Files() const { return scratch_.Files(); }

    // Runs quenwell-batch with `args` and `input` on its standard input.
    // With `stdinFrom`, standard input is that file and `input` is unused.
    CommandResult Run(const std::vector<std::string>& args, const std::string& input = "",
                      const std::string& stdinFrom = "")
    {
        const std::string in = stdinFrom.empty() ? Path(".stdin") : stdinFrom;
        if (stdinFrom.empty())
            WriteFile(in, input);
        CommandResult r = RunProgram(QUENWELL_BATCH_PATH, args, in, scratch_.path());
        if (stdinFrom.empty())
            unlink(in.c_str());
        return r;
    }

    quenwell::test::ScratchDir scratch_{"quenwell-batch-test"};
};

}  // namespace quenwell::test
