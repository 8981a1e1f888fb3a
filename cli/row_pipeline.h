// The rows of a table, read and evaluated in input order.
//
// Reading (CSV parsing) and evaluating run on a thread of their own, a few
// batches of rows ahead of the caller, who writes. Batches cycle between the
// two threads, so memory stays flat however long the input is. Rows already
// read never wait for later ones: when the input makes the reader wait (a
// pipe, a terminal), the rows it has are handed over first.
#pragma once

#include <memory>

#include "cli/csv_reader.h"
#include "cli/result.h"
#include "table/row.h"

namespace quenwell::cli {

class RowPipeline {
public:
    /// One row as read, with its result.
    struct Row {
        Record record;
        table::RowResult result;
        unsigned long long bytesRead = 0;  ///< input consumed up to it, for progress
    };

    /// Starts reading the rows after the header from `reader`, which must
    /// outlive the pipeline.
    RowPipeline(CsvReader& reader, const table::TableLayout& layout);
    /// Stops reading, also when the reader is waiting for input.
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    /// The next row, valid until the next call; null at the end of the input.
    /// An error of the reader comes after the rows read before it.
    Result<const Row*> Next();

    /// Whether Next would wait for input now: every row read so far has been
    /// handed out and the reader has begun to wait (a pipe, a terminal). The
    /// caller then writes out what it holds, so that a slow producer sees
    /// each row's result before it sends the next row.
    bool WouldWait() const;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace quenwell::cli
