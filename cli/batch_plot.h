// quenwell-batch --plot: hands each computed row's numbers to the diagram as
// a point while the table streams through, and writes the diagram once the
// table has been read. The diagram knows nothing of the batch tool; this is
// the one place where the two meet. The file is handled as the -o file is:
// written whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/batch_summary.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/plot_module.h"
#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::cli {

class BatchPlot final : public RowObserver {
public:
    /// options.plot must be set. A th-salinity diagram takes its Th values
    /// from `summary`, which must then be given and observe the rows first.
    explicit BatchPlot(const Options& options, const BatchSummary* summary = nullptr);

    /// Opens the diagram's file (a temporary one beside it, or a device or
    /// FIFO in place) before any row is read, so that a target that cannot
    /// be written stops the run at once. Refuses the input file itself,
    /// and PNG in a build without Qt.
    Status CheckTarget();

    /// Finds the --group column; fails when the header has no such column,
    /// for a th-salinity diagram no Th or --stat column, or for the isochore
    /// diagram no heating stage.
    Status OnHeader(const TableStart& table) override;
    void OnRow(const Record& row, const table::RowResult& result) override;
    /// Writes the diagram and puts the file in place.
    Status OnEnd() override;
    Status OnCommit() override;

private:
    std::string path_;
    OutputFile file_;
    diagram::PlotOptions plotOptions_;
    std::string inputName_;
    std::optional<std::string> groupName_;
    std::optional<std::size_t> groupColumn_;
    diagram::PlotData data_;
    const BatchSummary* summary_;
    /// Paints PNG (the module CheckTarget loads); null for SVG and PDF.
    PlotModuleWrite paint_ = nullptr;
};

}  // namespace quenwell::cli
