// quenwell-batch --plot: hands each computed row's numbers to the diagram as
// a point while the table streams through, and writes the diagram once the
// table has been read. The diagram knows nothing of the batch tool; this is
// the one place where the two meet.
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
    Status CheckTarget() const;

    /// Finds the --group column; fails when the header has no such column.
    Status OnHeader(const Record& header, const table::TemperatureColumns& columns) override;
    void OnRow(const Record& row, const table::RowResult& result) override;
    /// Writes the diagram.
    Status OnEnd() override;

private:
    std::string path_;
    diagram::PlotOptions plotOptions_;
    std::optional<std::string> groupName_;
    std::optional<std::size_t> groupColumn_;
    diagram::PlotData data_;
};

}  // namespace quenwell::cli
