// quenwell-batch --plot: collects each computed row's point while the table
// streams through, and writes the diagram once the table has been read.
#pragma once

#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/plot/plot.h"

namespace quenwell::plot {

class BatchPlot final : public cli::RowObserver {
public:
    /// options.plot must be set.
    explicit BatchPlot(const cli::Options& options);

    /// Checks that the diagram's file can be written, before the run.
    bool CheckTarget(std::string& error) const { return CanWritePlot(path_, &error); }

    /// Finds the --group column; fails when the header has no such column.
    bool OnHeader(const cli::Record& header, const cli::TemperatureColumns& columns,
                  std::string& error) override;
    void OnRow(const cli::Record& row, const cli::RowResult& result) override;
    /// Writes the diagram.
    bool OnEnd(std::string& error) override;

private:
    std::string path_;
    PlotOptions plotOptions_;
    std::optional<std::string> groupName_;
    std::optional<std::size_t> groupColumn_;
    PlotData data_;
};

}  // namespace quenwell::plot
