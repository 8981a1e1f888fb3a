// Buffered CSV output to a file descriptor, cells written by the one CSV
// writer (csv/writer.h): quoted only where they must be.
#pragma once

#include <string>
#include <string_view>

#include "cli/result.h"
#include "table/output.h"

namespace quenwell::cli {

class CsvWriter final : public table::CellSink {
public:
    /// Writes to `fd`, which stays the caller's.
    CsvWriter(int fd, char delimiter, bool crlf);

    void Cell(std::string_view text) override;
    /// Bytes written as they are, outside any field (a byte-order mark).
    void Raw(std::string_view bytes) { buffer_.append(bytes); }
    /// Ends the record; writes out the buffer when it is full. After a write
    /// error, this and every later call return that error.
    Status EndRecord();
    /// Writes out what is buffered. An error holds the cause only, for
    /// the caller to put after the file's name.
    Status Flush();

private:
    int fd_;
    char delimiter_;
    const char* lineEnd_;
    bool firstInRecord_ = true;
    std::string buffer_;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace quenwell::cli
