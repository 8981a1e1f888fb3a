// The batch run: CSV rows (or a worksheet's) in, the same rows with the calculator's results
// appended out, one output row per input row.
//
//   options -> CsvReader (csv::Parser), or WorkbookSource (workbook::Reader)
//           -> header: table::SetUpTableJob (the columns by the system's row)
//           -> RowPipeline (table::EvaluateRow per row)
//           -> table::RowWriter -> CsvWriter (standard output or OutputFile)
//           -> table::TableFigures (--summary, --plot)
//           -> RowObservers (the summary's and the diagram's files)
//
// With --reverse the header is searched for the composition columns instead
// (table::FindCompositionColumns) and the rows give their temperatures.
//
// Everything about the table itself (columns, cells, results, their texts)
// is the table library's; this file opens the streams and moves the rows.
// Rows that cannot be computed are reported on standard error as
// quenwell-batch:FILE:LINE: message, and the run goes on.
#pragma once

#include <optional>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/options.h"
#include "cli/result.h"
#include "table/columns.h"
#include "table/figures.h"
#include "table/job.h"
#include "table/output.h"
#include "table/row.h"

namespace quenwell::cli {

/// Exit statuses of quenwell-batch.
enum ExitStatus {
    kAllComputed = 0,   ///< every row has results
    kSomeRejected = 1,  ///< at least one row was rejected or could not be read
    kFailed = 2,        ///< usage or input/output error; no output file left
    /// Standard output's reader went away (quenwell-batch ... | head): no
    /// output file left, no message; main ends as a SIGPIPE would have.
    kOutputReaderGone = 128 + 13,
};

/// What the observers learn once the header is read: how the rows will be
/// read and how the output table is written.
struct TableStart {
    const Record& header;
    const table::TableLayout& layout;  ///< columns, decimal mark, sigma
    char delimiter;                    ///< of the input and the output table
    bool crlf;                         ///< the output's lines end with CRLF
    bool byteOrderMark;                ///< the output starts with one
    int inputFd;                       ///< the input, which no output may replace
    /// What the rows make for --summary and --plot (BatchFigureParts);
    /// null when the options ask for neither.
    table::TableFigures* figures = nullptr;
};

/// Something besides the table that wants the rows, such as the summary's
/// file: told of the header, of every row in input order after it is
/// written and added to the figures, and of the end.
class RowObserver {
public:
    virtual ~RowObserver() = default;
    /// Called before anything is written; an error (the header does not suit
    /// the observer) ends the run.
    virtual Status OnHeader(const TableStart& table)
    {
        (void)table;
        return Ok();
    }
    virtual void OnRow(const Record& row, const table::RowResult& result)
    {
        (void)row;
        (void)result;
    }
    /// Called once after the last row, when the table was read to its end:
    /// writes the observer's output to its end (a file under its temporary
    /// name); an error is that output failing.
    virtual Status OnEnd() { return Ok(); }
    /// Puts the output in place, once every observer's OnEnd succeeded and
    /// the table itself is in place, so that a run that fails leaves no
    /// output of its own behind.
    virtual Status OnCommit() { return Ok(); }
};

/// Sets up the table the options ask for from its header, read with
/// `delimiter`: the one table job (table::SetUpTableJob) with the options as
/// quenwell-batch takes them; an error in the tool's words, on the header's
/// line. `detected`: the delimiter was found from the header line, and the
/// message says so when the columns are not found.
Result<table::TableSetup> SetUpBatchTable(const Record& header, char delimiter,
                                          const Options& options, bool detected = true);
/// The same as the job, with the notices of the columns not read.
Result<table::TableJob> SetUpBatchJob(const Record& header, char delimiter, const Options& options,
                                      bool detected = true);

/// The figures the options ask for: the summary's with --summary, the
/// diagram's points or isochores with --plot.
table::FigureParts BatchFigureParts(const Options& options);
/// Sets up the figures `parts` asks for in a job set up by SetUpBatchJob:
/// its group column and, for a summary or a Th-salinity diagram, the
/// summary's columns; an error in the tool's words, on the header's line.
Result<table::TableFigures> SetUpBatchFigures(table::TableJob& job, const Record& header,
                                              const Options& options,
                                              const table::FigureParts& parts);

/// Runs one batch as the options say and returns the exit status. Messages
/// go to standard error, the table to standard output or the -o file.
int RunBatch(const Options& options, const std::vector<RowObserver*>& observers = {});

}  // namespace quenwell::cli
