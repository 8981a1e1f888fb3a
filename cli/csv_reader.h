// Streaming CSV input on libcsv: records come out one at a time with the
// line on which each begins, so memory holds one record however long the
// input is. Accepts RFC 4180 quoting (delimiters, quotes and line breaks
// inside quoted fields), LF, CRLF and CR line ends and a UTF-8 byte-order
// mark. Blank lines are not records. Malformed quoting stops the reading.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/result.h"
#include "table/record.h"

struct csv_parser;

namespace quenwell::cli {

using table::Record;

class CsvReader {
public:
    /// Longest record accepted, in bytes (1 MiB); a longer one is an error,
    /// so a stray quote cannot swallow the whole input into memory.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    /// Reads from an open file descriptor, which stays the caller's.
    explicit CsvReader(int fd);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    /// Reads the start of the input: the byte-order mark and, unless
    /// `delimiter` is given (not 0), the delimiter, from the first line.
    Status Open(char delimiter);

    char delimiter() const { return delimiter_; }
    bool hadByteOrderMark() const { return bom_; }
    bool crlf() const { return crlf_; }  ///< the first line ended with CRLF

    /// Stores the next record and returns true; returns false at the end of
    /// the input. After an error, every call returns that error.
    Result<bool> Next(Record& record);

    /// Bytes consumed so far, for progress.
    unsigned long long bytesRead() const { return bytesRead_; }

    /// Called, on the thread that calls Next, before Next waits for input
    /// that has not arrived yet (a pipe or a terminal), so that what was made
    /// of the records already read can be passed on first. When it returns
    /// false, Next does not wait and returns an error. Only with a hook does
    /// Interrupt reach a Next that waits.
    void SetBeforeWait(std::function<bool()> hook) { beforeWait_ = std::move(hook); }

    /// From another thread: makes a Next that waits, or will wait, for input
    /// return an error, so that the thread reading can end.
    void Interrupt();

private:
    static void OnField(void* data, std::size_t size, void* self);
    static void OnRecordEnd(int terminator, void* self);
    bool Fill();
    void Fail(std::string message);
    Error Failure() const { return error_; }

    bool WaitForInput();
    bool InQuotedField() const;

    int fd_;
    int wakeFd_;  // an eventfd that Interrupt signals; -1 when none could be made
    std::atomic<bool> interrupted_{false};
    std::function<bool()> beforeWait_;
    csv_parser* parser_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false, finished_ = false;
    bool pendingCR_ = false;  // the last byte fed was a CR that may pair with an LF
    long line_ = 1;           // line of the next byte to feed
    char delimiter_ = ',';
    bool bom_ = false, crlf_ = false;
    Record* record_ = nullptr;  // the record being filled
    long recordLine_ = 1;       // line on which it began
    long quoteLine_ = 1;        // line on which the open quoted field began
    bool recordDone_ = false, tooLong_ = false;
    Error error_;  // the first error; its message is empty while there is none
    unsigned long long bytesRead_ = 0;
};

}  // namespace quenwell::cli
