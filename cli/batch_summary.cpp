/*
 * Writes one summary line per group, after a header line, once the table has been read. OnHeader
 * must come first: it takes the summarizer from the table's figures and copies the table's
 * delimiter, decimal comma, line ending and byte-order mark, which OnEnd then uses. A path of "-"
 * means standard output, and then no step creates, finishes or commits a file.
 */
#include "cli/batch_summary.h"

#include <unistd.h>

#include <cstdio>

#include "cli/csv_writer.h"
#include "csv/writer.h"

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

BatchSummary::BatchSummary(const Options& options)
    : path_(options.summary.value_or("-")), digits_(options.digits),
      style_(options.summaryStyle), system_(options.system)
{
}

Status BatchSummary::OnHeader(const TableStart& table)
{
    summarizer_ = table.figures ? table.figures->summarizer() : nullptr;
    if (!summarizer_ || !table.figures->parts().summary)
        return Error{"the table was set up without its summary"};
    format_.delimiter = table.delimiter;
    format_.decimalComma = table.layout.decimalComma;
    format_.digits = digits_;
    format_.crlf = table.crlf;
    format_.byteOrderMark = table.byteOrderMark;
    if (path_ != "-")
        return file_.Create(path_, table.inputFd);
    return Ok();
}

Status BatchSummary::OnEnd()
{
    for (const table::SkippedCells& s : summarizer_->skippedCells())
        std::fprintf(stderr, "quenwell-batch: %s: %zu cell%s not a number; the summary leaves %s out\n",
                     s.column.c_str(), s.count, s.count == 1 ? " is" : "s are",
                     s.count == 1 ? "it" : "them");
    // Written a group at a time, so that a table of many groups (a --group
    // column that names every row apart) needs no summary in memory.
    const bool toStdout = path_ == "-";
    CsvWriter out(toStdout ? STDOUT_FILENO : file_.fd());
    std::string text;
    if (format_.byteOrderMark)
        text += csv::kByteOrderMark;
    const table::SummaryTable table(*summarizer_, style_, system_);
    table::AppendSummaryLine(text, table.header(), format_);
    Status written = Ok();
    // After a failed write nothing more is written and the first error is kept, but the text is
    // still cleared, so the groups that follow do not pile up in memory.
    const auto writeOut = [&] {
        if (written) {
            out.Raw(text);
            written = out.Flush();
        }
        text.clear();
    };
    summarizer_->Finish([&](const table::GroupSummary& group) {
        table::AppendSummaryLine(text, table.Row(group, format_), format_);
        // The limit is 65536 bytes: with lines of 100 bytes, the text goes out after about 656 of
        // them.
        if (text.size() >= kFlushBytes)
            writeOut();
    });
    // Sends what is left below the limit, which is the header line alone when there are no groups.
    writeOut();
    if (!written)
        return Error{"--summary " + (toStdout ? std::string("-") : "'" + path_ + "'") + ": " +
                     written.error().message};
    return toStdout ? Ok() : file_.Finish();
}

Status BatchSummary::OnCommit()
{
    if (path_ == "-")
        return Ok();
    return file_.Commit();
}

}  // namespace quenwell::cli
