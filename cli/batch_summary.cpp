#include "cli/batch_summary.h"

#include <unistd.h>

#include <cstdio>

#include "cli/csv_writer.h"

namespace quenwell::cli {

BatchSummary::BatchSummary(const Options& options)
    : path_(options.summary),
      request_{options.group, options.stats, options.consistency},
      digits_(options.digits)
{
}

Status BatchSummary::OnHeader(const TableStart& table)
{
    table::SummarizerSearch search =
        table::Summarizer::ForHeader(table.header, request_, table.layout.decimalComma);
    if (!search.summarizer)
        return Error{search.error};
    summarizer_ = std::move(search.summarizer);
    format_.delimiter = table.delimiter;
    format_.decimalComma = table.layout.decimalComma;
    format_.digits = digits_;
    format_.crlf = table.crlf;
    format_.byteOrderMark = table.byteOrderMark;
    if (path_ && *path_ != "-")
        return file_.Create(*path_, table.inputFd);
    return Ok();
}

void BatchSummary::OnRow(const Record& row, const table::RowResult& result)
{
    summarizer_->AddRow(row, result);
}

Status BatchSummary::OnEnd()
{
    for (const table::SkippedCells& s : summarizer_->skippedCells())
        std::fprintf(stderr, "quenwell-batch: %s: %zu cell%s not a number; the summary leaves %s out\n",
                     s.column.c_str(), s.count, s.count == 1 ? " is" : "s are",
                     s.count == 1 ? "it" : "them");
    if (!path_)
        return Ok();
    const std::vector<table::GroupSummary> groups = summarizer_->Finish();
    const bool toStdout = *path_ == "-";
    CsvWriter out(toStdout ? STDOUT_FILENO : file_.fd(), format_.delimiter, format_.crlf);
    out.Raw(table::SummaryText(*summarizer_, groups, format_));
    if (Status written = out.Flush(); !written)
        return Error{"--summary " + (toStdout ? std::string("-") : "'" + *path_ + "'") + ": " +
                     written.error().message};
    return toStdout ? Ok() : file_.Commit();
}

std::optional<std::string> BatchSummary::firstColumnName() const
{
    const std::optional<std::size_t> q = summarizer_->firstColumnQuantity();
    if (!q)
        return std::nullopt;
    return summarizer_->quantityNames()[*q];
}

std::optional<double> BatchSummary::FirstColumnValue(const Record& row) const
{
    return summarizer_->ColumnValue(row, 0);
}

}  // namespace quenwell::cli
