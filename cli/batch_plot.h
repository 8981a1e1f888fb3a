// quenwell-batch --plot: collects each computed row's point while the table
// streams through, and writes the diagram once the table has been read.
#pragma once

#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/options.h"
#include "diagram/plot.h"

namespace quenwell::cli {

class BatchPlot final : public RowObserver {
public:
    /// options.plot must be set.
    explicit BatchPlot(const Options& options);

    /// Checks that the diagram's file can be written, before the run.
    bool CheckTarget(std::string& error) const { return diagram::CanWritePlot(path_, &error); }

    /// Finds the --group column; fails when the header has no such column.
    bool OnHeader(const Record& header, const TemperatureColumns& columns,
                  std::string& error) override;
    void OnRow(const Record& row, const RowResult& result) override;
    /// Writes the diagram.
    bool OnEnd(std::string& error) override;

private:
    std::string path_;
    diagram::PlotOptions plotOptions_;
    std::optional<std::string> groupName_;
    std::optional<std::size_t> groupColumn_;
    diagram::PlotData data_;
};

}  // namespace quenwell::cli
