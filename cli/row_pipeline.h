// The rows of a table, read and evaluated one at a time in input order, on
// the caller's thread: memory holds one row however long the input is.
//
// When the input makes the reader wait (a pipe, a terminal), the caller's
// before-wait step runs first, so that the output of the rows already read
// goes out and never waits for later rows; when that step fails (the output
// cannot be written), the reading stops instead of waiting.
//
// A second thread that parses ahead while this one writes was measured and
// gained nothing the benchmark could tell from noise; one thread it is.
#pragma once

#include <functional>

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

    /// Reads the rows after the header from `reader`, which must outlive the
    /// pipeline. `beforeWait` returns false to stop the reading.
    RowPipeline(CsvReader& reader, const table::TableLayout& layout,
                std::function<bool()> beforeWait);

    /// The next row, valid until the next call; null at the end of the input.
    Result<const Row*> Next();

private:
    CsvReader& reader_;
    table::TableLayout layout_;
    Row row_;
};

}  // namespace quenwell::cli
