// quenwell-batch: XNaCl and salinity for every row of a CSV table.
#include <cstdio>

#include "cli/batch.h"
#include "cli/options.h"
#include "res/version.h"

int main(int argc, char** argv)
{
    using namespace quenwell::cli;
    const ParsedCommandLine line = ParseCommandLine(argc, argv);
    if (!line.ok()) {
        std::fprintf(stderr, "quenwell-batch: %s\nTry 'quenwell-batch --help'.\n",
                     line.error.c_str());
        return kFailed;
    }
    if (line.options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? kAllComputed : kFailed;
    }
    if (line.options.version) {
        std::printf("quenwell-batch %s\n", QUENWELL_VERSION_STRING);
        return std::fflush(stdout) == 0 ? kAllComputed : kFailed;
    }
    return RunBatch(line.options);
}
