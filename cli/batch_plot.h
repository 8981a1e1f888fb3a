// quenwell-batch --plot: writes the diagram of the table's figures
// (table::TableFigures, which the rows are added to as the table streams
// through) once the table has been read. The diagram knows nothing of the batch tool; this is
// the one place where the two meet. The file is handled as the -o file is:
// written whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/plot_module.h"
#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::cli {

class BatchPlot final : public RowObserver {
public:
    /// options.plot must be set.
    explicit BatchPlot(const Options& options);

    /// Opens the diagram's file (a temporary one beside it, or a device or
    /// FIFO in place) before any row is read, so that a target that cannot
    /// be written stops the run at once. Refuses the input file itself,
    /// and PNG in a build without Qt.
    Status CheckTarget();

    /// Takes the figures' points or isochores; fails when, for a
    /// th-salinity diagram, the header has no Th or --stat column, or for
    /// the isochore diagram the table has no heating stage.
    Status OnHeader(const TableStart& table) override;
    /// Writes the diagram and puts the file in place.
    Status OnEnd() override;
    Status OnCommit() override;

private:
    std::string path_;
    OutputFile file_;
    diagram::PlotOptions plotOptions_;
    std::string inputName_;
    const diagram::PlotData* data_ = nullptr;  ///< the figures'; after OnHeader
    /// Paints PNG (the module CheckTarget loads); null for SVG and PDF.
    PlotModuleWrite paint_ = nullptr;
};

}  // namespace quenwell::cli
