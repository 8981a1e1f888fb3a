// quenwell-batch --plot: collects each computed row's point while the table
// streams through, and writes the diagram once the table has been read.
// The file is handled as the -o file is: written whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/plot/plot.h"

namespace quenwell::plot {

class BatchPlot final : public cli::RowObserver {
public:
    /// options.plot must be set.
    explicit BatchPlot(const cli::Options& options);

    /// Opens the diagram's file (a temporary one beside it, or a device or
    /// FIFO in place) before any row is read, so that a target that cannot
    /// be written stops the run at once. Refuses the input file itself.
    bool CheckTarget(std::string& error);

    /// Finds the --group column; fails when the header has no such column.
    bool OnHeader(const cli::Record& header, const cli::TemperatureColumns& columns,
                  std::string& error) override;
    void OnRow(const cli::Record& row, const cli::RowResult& result) override;
    /// Writes the diagram and puts the file in place.
    bool OnEnd(std::string& error) override;

private:
    std::string path_;
    cli::OutputFile file_;
    PlotOptions plotOptions_;
    std::string inputName_;
    std::optional<std::string> groupName_;
    std::optional<std::size_t> groupColumn_;
    PlotData data_;
};

}  // namespace quenwell::plot
