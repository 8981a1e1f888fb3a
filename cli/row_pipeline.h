// The rows of a table, read and evaluated in input order.
//
// Reading (CSV parsing) runs on a thread of their own, a few batches of rows
// ahead of the caller, who writes; evaluating a row and writing its output
// line run on either thread, whichever has time for them. Batches cycle between the
// two threads, so memory stays flat however long the input is. Should no
// thread start, the rows are read on the caller's thread, one at a time.
//
// Rows already read never wait for later ones: when the input makes the
// reading wait (a pipe, a terminal), the rows it has are handed over; and
// before the caller waits for rows, its before-wait step runs, so that the
// output of the rows it had goes out first. When that step fails (the output
// cannot be written), the reading stops instead of waiting.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "cli/record_source.h"
#include "cli/result.h"
#include "table/output.h"
#include "table/row.h"

namespace quenwell::cli {

class RowPipeline {
public:
    /// Rows handed over at once from the reading thread.
    static constexpr std::size_t kBatchRows = 1024;

    /// One row as read, with its result: views of the pipeline's, valid
    /// until the next call.
    struct Row {
        const Record* record = nullptr;
        const table::RowResult* result = nullptr;
        unsigned long long bytesRead = 0;  ///< input consumed up to it, for progress
        /// Its output line as `writer` writes it; empty when the caller is
        /// to write it.
        std::string_view line;
    };

    /// Starts reading the rows after the header from `reader`, which must
    /// outlive the pipeline, as must `writer`. `beforeWait` runs on the
    /// caller's thread before Next waits for rows, and returns false to stop
    /// the reading. Unless `linesOnly`, every row Next gives has its result;
    /// with it, the caller takes computed rows through TakeLines and sees
    /// the results of rows without results only (Row::result is then not
    /// kept for a row whose line is written).
    RowPipeline(RecordSource& reader, const table::TableLayout& layout,
                const table::RowWriter& writer, std::function<bool()> beforeWait,
                bool linesOnly = false);
    /// Stops reading, also when the reader is waiting for input.
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    /// The next row, valid until the next call; null at the end of the input.
    /// An error of the reader comes after the rows read before it.
    Result<const Row*> Next();

    /// Output lines of rows that were computed and written on the reading
    /// thread, back to back: the caller takes them in place of their rows.
    struct Lines {
        std::string_view text;  ///< valid until the next call
        std::size_t rows = 0;
        unsigned long long bytesRead = 0;  ///< input consumed up to the last of them
    };
    /// The lines of the rows that come next, as far as they run without a
    /// row that Next is to give (one not evaluated on the reading thread,
    /// one without results); none (rows == 0) when the next row is such a
    /// row, or at the end of the input. Waits as Next does.
    Result<Lines> TakeLines();

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace quenwell::cli
