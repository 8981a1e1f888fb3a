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

struct csv_parser;

namespace quenwell::cli {

/// One record; its fields stay valid until the next call of CsvReader::Next.
class Record {
public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(data_).substr(begin, ends_[i] - begin);
    }
    long line() const { return line_; }  ///< 1-based line on which it begins

private:
    friend class CsvReader;
    std::string data_;               // all fields back to back
    std::vector<std::size_t> ends_;  // end of each field in data_
    long line_ = 0;
};

class CsvReader {
public:
    /// Longest record accepted, in bytes; a longer one is an error, so a
    /// stray quote cannot swallow the whole input into memory.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    /// Reads from an open file descriptor, which stays the caller's.
    explicit CsvReader(int fd);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    /// Reads the start of the input: the byte-order mark and, unless
    /// `delimiter` is given (not 0), the delimiter, from the first line.
    /// Returns false on a read error (see error()).
    bool Open(char delimiter);

    char delimiter() const { return delimiter_; }
    bool hadByteOrderMark() const { return bom_; }
    bool crlf() const { return crlf_; }  ///< the first line ended with CRLF

    /// Stores the next record; returns false at the end of the input or on
    /// an error, which error() then describes (empty at a clean end).
    bool Next(Record& record);

    const std::string& error() const { return error_; }
    long errorLine() const { return errorLine_; }
    /// Bytes consumed so far, for progress.
    unsigned long long bytesRead() const { return bytesRead_; }

    /// Called, on the reading thread, before Next waits for input that has
    /// not arrived yet (a pipe or a terminal), so that records already read
    /// can be passed on first.
    void SetBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

    /// From another thread: makes a Next that waits, or will wait, for input
    /// return false with an error, so that the reading thread can end.
    void Interrupt();

private:
    static void OnField(void* data, std::size_t size, void* self);
    static void OnRecordEnd(int terminator, void* self);
    bool Fill();
    void Fail(std::string message);

    bool WaitForInput();

    int fd_;
    int wakeFd_;  // an eventfd that Interrupt signals; -1 when none could be made
    std::atomic<bool> interrupted_{false};
    std::function<void()> beforeWait_;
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
    bool recordDone_ = false, tooLong_ = false;
    std::string error_;
    long errorLine_ = 0;
    unsigned long long bytesRead_ = 0;
};

}  // namespace quenwell::cli
