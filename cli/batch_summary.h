// quenwell-batch --summary: hands every row to the table library's
// Summarizer while the table streams through, and writes the summary per
// group once the table has been read. Also the source of the Th values a
// th-salinity diagram draws.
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
    /// Writes to options.summary when it is set ("-": standard output);
    /// without it, only gathers what a diagram needs.
    explicit BatchSummary(const Options& options);

    /// Finds the group, Th and --stat columns and checks the --consistency
    /// names; creates the summary's file (as a temporary file until the end).
    Status OnHeader(const TableStart& table) override;
    void OnRow(const Record& row, const table::RowResult& result) override;
    /// Reports the --stat cells that were not numbers, then writes the
    /// summary.
    Status OnEnd() override;
    Status OnCommit() override;

    /// After OnHeader: the first summarised column (Th or the first --stat),
    /// its header name, and its value in a row.
    std::optional<std::string> firstColumnName() const;
    std::optional<double> FirstColumnValue(const Record& row) const;

private:
    std::optional<std::string> path_;
    table::SummaryRequest request_;
    int digits_;
    table::SummaryFormat format_;
    table::SummaryStyle style_;
    bool naclOnly_;
    std::optional<table::Summarizer> summarizer_;
    OutputFile file_;
};

}  // namespace quenwell::cli
