// The batch run: CSV rows in, the same rows with the calculator's results
// appended out, one output row per input row.
//
//   options -> CsvReader (libcsv) -> header: FindTemperatureColumns
//           -> per row: EvaluateRow (core rules and equations) -> RowResult
//           -> CsvWriter (standard output or OutputFile) and RowObservers
//
// Rows that cannot be computed are reported on standard error as
// quenwell-batch:FILE:LINE: message, and the run goes on.
//
// Reading and EvaluateRow run on a thread of their own, a few batches of rows
// ahead; writing, messages and observers stay on the calling thread, in input
// order, exactly as a single thread would do them.
#pragma once

#include <string>
#include <vector>

#include "cli/columns.h"
#include "cli/csv_reader.h"
#include "cli/options.h"
#include "cli/row.h"

namespace quenwell::cli {

/// Exit statuses of quenwell-batch.
enum ExitStatus {
    kAllComputed = 0,   ///< every row has results
    kSomeRejected = 1,  ///< at least one row was rejected or could not be read
    kFailed = 2,        ///< usage or input/output error; no output file left
};

/// Something besides the table that wants every row's result, such as a
/// diagram. Called in input order, after the row is written.
class RowObserver {
public:
    virtual ~RowObserver() = default;
    /// Called before anything is written; returns false with `error` set
    /// when the header does not suit the observer, which ends the run.
    virtual bool OnHeader(const Record& header, const TemperatureColumns& columns,
                          std::string& error)
    {
        (void)header;
        (void)columns;
        (void)error;
        return true;
    }
    virtual void OnRow(const Record& row, const RowResult& result) = 0;
    /// Called once after the last row, when the table was read to its end;
    /// returns false with `error` set when the observer's own output failed.
    virtual bool OnEnd(std::string& error)
    {
        (void)error;
        return true;
    }
};

/// Runs one batch as the options say and returns the exit status. Messages
/// go to standard error, the table to standard output or the -o file.
int RunBatch(const Options& options, const std::vector<RowObserver*>& observers = {});

}  // namespace quenwell::cli
