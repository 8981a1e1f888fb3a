// quenwell-batch: XNaCl and salinity for every row of a CSV table.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_plot.h"
#include "cli/batch_summary.h"
#include "cli/options.h"
#include "res/version.h"

namespace {

// The environment is as hostile as the input. A standard descriptor started
// closed would be taken by the first file opened, and messages meant for
// standard error would land in the output: each gets /dev/null instead. A
// closed pipe and a file-size limit are write errors, cleaned up like any
// other, not signals that end the process mid-write; standard output's
// reader going away then ends the process with SIGPIPE after all, quietly.
void MakeProcessSafe()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// The run with the observers the options ask for; they, and their files,
// are gone when it returns.
int RunWithObservers(const quenwell::cli::Options& options)
{
    using namespace quenwell::cli;
    std::vector<RowObserver*> observers;
    std::optional<BatchSummary> summary;
    if (options.summary)
        observers.push_back(&summary.emplace(options));
    std::optional<BatchPlot> plot;
    if (options.plot) {
        if (Status target = plot.emplace(options).CheckTarget(); !target) {
            std::fprintf(stderr, "quenwell-batch: %s\n", target.error().message.c_str());
            return kFailed;
        }
        observers.push_back(&*plot);
    }
    return RunBatch(options, observers);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace quenwell::cli;
    MakeProcessSafe();
    const Result<Options> line = ParseCommandLine(argc, argv);
    if (!line) {
        std::fprintf(stderr, "quenwell-batch: %s\nTry 'quenwell-batch --help'.\n",
                     line.error().message.c_str());
        return kFailed;
    }
    const Options& options = *line;
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? kAllComputed : kFailed;
    }
    if (options.version) {
        std::printf("quenwell-batch %s\n", QUENWELL_VERSION_STRING);
        return std::fflush(stdout) == 0 ? kAllComputed : kFailed;
    }
    const int status = RunWithObservers(options);
    if (status == kOutputReaderGone) {
        // Cleaned up (no file of the run is left): now end as cat does
        // when its reader goes.
        std::fflush(stderr);
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
        raise(SIGPIPE);
    }
    return status;
}
