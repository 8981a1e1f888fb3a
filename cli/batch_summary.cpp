#include "cli/batch_summary.h"

#include <unistd.h>

#include <cstdio>

#include "cli/csv_writer.h"
#include "cli/header_message.h"
#include "csv/writer.h"
#include "table/job.h"
#include "table/systems.h"

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

BatchSummary::BatchSummary(const Options& options)
    : path_(options.summary), request_(table::SummaryRequestOf(options)), digits_(options.digits),
      style_(options.summaryStyle), naclOnly_(!table::TableSystemOf(options.system).twoSalts)
{
}

Status BatchSummary::OnHeader(const TableStart& table)
{
    table::SummarizerSearch search =
        table::Summarizer::ForHeader(table.header, request_, table.layout.decimalComma);
    if (!search.summarizer)
        return Error{HeaderMessage(*search.error)};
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
    // A diagram only asks for the Th of each row as it comes: the values a
    // summary keeps for its medians are kept only for a summary.
    if (path_)
        summarizer_->AddRow(row, result);
}

Status BatchSummary::OnEnd()
{
    if (!path_)
        return Ok();  // gathered for a diagram only
    for (const table::SkippedCells& s : summarizer_->skippedCells())
        std::fprintf(stderr, "quenwell-batch: %s: %zu cell%s not a number; the summary leaves %s out\n",
                     s.column.c_str(), s.count, s.count == 1 ? " is" : "s are",
                     s.count == 1 ? "it" : "them");
    // Written a group at a time, so that a table of many groups (a --group
    // column that names every row apart) needs no summary in memory.
    const bool toStdout = *path_ == "-";
    CsvWriter out(toStdout ? STDOUT_FILENO : file_.fd());
    std::string text;
    if (format_.byteOrderMark)
        text += csv::kByteOrderMark;
    const bool paper = style_ == table::SummaryStyle::kPaper;
    const std::vector<std::size_t> quantities =
        paper ? table::PaperQuantities(*summarizer_, naclOnly_) : std::vector<std::size_t>();
    table::AppendSummaryLine(text,
                             paper ? table::PaperSummaryHeader(*summarizer_, quantities)
                                   : table::SummaryHeader(*summarizer_),
                             format_);
    Status written = Ok();
    const auto writeOut = [&] {
        if (written) {
            out.Raw(text);
            written = out.Flush();
        }
        text.clear();
    };
    summarizer_->Finish([&](const table::GroupSummary& group) {
        table::AppendSummaryLine(
            text,
            paper ? table::PaperSummaryRow(*summarizer_, group, quantities, format_)
                  : table::SummaryRow(*summarizer_, group, format_),
            format_);
        if (text.size() >= kFlushBytes)
            writeOut();
    });
    writeOut();
    if (!written)
        return Error{"--summary " + (toStdout ? std::string("-") : "'" + *path_ + "'") + ": " +
                     written.error().message};
    return toStdout ? Ok() : file_.Finish();
}

Status BatchSummary::OnCommit()
{
    if (!path_ || *path_ == "-")
        return Ok();
    return file_.Commit();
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
