// quenwell-batch --summary: writes the summary per group of the table's
// figures (table::TableFigures, which the rows are added to as the table
// streams through) once the table has been read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "table/summary.h"

namespace quenwell::cli {

class BatchSummary final : public RowObserver {
public:
    /// Writes to options.summary, which must be set ("-": standard output).
    explicit BatchSummary(const Options& options);

    /// Takes the figures' summary; creates the summary's file (as a
    /// temporary file until the end).
    Status OnHeader(const TableStart& table) override;
    /// Reports the --stat cells that were not numbers, then writes the
    /// summary.
    Status OnEnd() override;
    Status OnCommit() override;

private:
    std::string path_;
    int digits_;
    table::SummaryFormat format_;
    table::SummaryStyle style_;
    FluidSystem system_;
    table::Summarizer* summarizer_ = nullptr;
    OutputFile file_;
};

}  // namespace quenwell::cli
