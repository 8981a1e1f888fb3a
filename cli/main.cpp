// quenwell-batch: XNaCl and salinity for every row of a CSV table.
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/batch.h"
#include "cli/options.h"
#include "res/version.h"
#ifdef QUENWELL_HAVE_PLOT
#include "cli/batch_plot.h"
#endif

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
    std::vector<RowObserver*> observers;
#ifdef QUENWELL_HAVE_PLOT
    std::optional<BatchPlot> plot;
    if (line.options.plot) {
        std::string error;
        if (!plot.emplace(line.options).CheckTarget(error)) {
            std::fprintf(stderr, "quenwell-batch: %s\n", error.c_str());
            return kFailed;
        }
        observers.push_back(&*plot);
    }
#else
    if (line.options.plot) {
        std::fputs("quenwell-batch: --plot: diagrams are not available in this build "
                   "(it was built without Qt)\n", stderr);
        return kFailed;
    }
#endif
    return RunBatch(line.options, observers);
}
