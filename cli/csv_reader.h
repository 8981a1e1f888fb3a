// Streaming CSV input from a file descriptor: a read loop feeding the CSV
// parser (csv/parser.h, whose rules these are), so records come out one at
// a time with the line on which each begins and memory holds a few reads
// however long the input is. An error stops the reading.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_source.h"
#include "cli/result.h"
#include "csv/parser.h"
#include "table/record.h"

namespace quenwell::cli {

class CsvReader : public RecordSource {
public:
    /// Longest record accepted, in bytes (1 MiB); a longer one is an error,
    /// so a stray quote cannot swallow the whole input into memory.
    static constexpr std::size_t kMaxRecordBytes = csv::Parser::kMaxRecordBytes;

    /// Reads from an open file descriptor, which stays the caller's.
    explicit CsvReader(int fd);
    ~CsvReader() override;
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    /// Reads the start of the input: the byte-order mark and, unless
    /// `delimiter` is given (not 0), the delimiter, from the first line.
    Status Open(char delimiter);

    char delimiter() const { return parser_.delimiter(); }
    bool hadByteOrderMark() const { return parser_.hadByteOrderMark(); }
    bool crlf() const { return parser_.crlf(); }  ///< the header ended with CRLF

    /// Stores the next record and returns true; returns false at the end of
    /// the input. After an error, every call returns that error.
    Result<bool> Next(Record& record) override;

    /// Bytes consumed so far, for progress.
    unsigned long long bytesRead() const override { return bytesRead_; }

    /// Called, on the thread that calls Next, before Next waits for input
    /// that has not arrived yet (a pipe or a terminal), so that what was made
    /// of the records already read can be passed on first. When it returns
    /// false, Next does not wait and returns an error. Only with a hook does
    /// Interrupt reach a Next that waits.
    void SetBeforeWait(std::function<bool()> hook) override { beforeWait_ = std::move(hook); }

    /// From another thread: makes a Next that waits, or will wait, for input
    /// return an error, so that the thread reading can end.
    void Interrupt() override;

private:
    bool Fill();
    bool WaitForInput();
    Error Failure() const;

    int fd_;
    int wakeFd_;  // an eventfd that Interrupt signals; -1 when none could be made
    std::atomic<bool> interrupted_{false};
    std::function<bool()> beforeWait_;
    csv::Parser parser_;
    std::string readError_;  // why reading failed; empty while it has not
    unsigned long long bytesRead_ = 0;
};

}  // namespace quenwell::cli
