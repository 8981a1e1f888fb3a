// Where a batch's records come from: a CSV stream (CsvReader) or a
// worksheet of a workbook (WorkbookSource), read the same way after the
// header, so that everything from there on is shared.
#pragma once

#include <functional>

#include "cli/result.h"
#include "table/record.h"

namespace quenwell::cli {

using table::Record;

class RecordSource {
public:
    virtual ~RecordSource() = default;
    /// Stores the next record and returns true; returns false at the end of
    /// the input. After an error, every call returns that error.
    virtual Result<bool> Next(Record& record) = 0;
    /// Bytes of the input consumed so far, for progress against its size.
    virtual unsigned long long bytesRead() const = 0;
    /// Called before Next waits for input that has not arrived (see
    /// CsvReader); a source that never waits ignores it.
    virtual void SetBeforeWait(std::function<bool()> hook) { (void)hook; }
    /// From another thread: a Next that waits for input returns an error.
    virtual void Interrupt() {}
};

}  // namespace quenwell::cli
