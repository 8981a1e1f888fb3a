// Buffered CSV output to a file descriptor, cells written by the one CSV
// writer (csv/writer.h): quoted only where they must be.
#pragma once

#include <cstddef>
#include <memory>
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
    void Raw(std::string_view bytes);
    /// Ends the record; writes out the buffer when it is full. After a write
    /// error, this and every later call return that error.
    Status EndRecord();
    /// Writes out what is buffered. An error holds the cause only, for
    /// the caller to put after the file's name.
    Status Flush();

private:
    /// Room for `size` more bytes in the buffer.
    char* Reserve(std::size_t size)
    {
        if (capacity_ - size_ < size)
            Grow(size);
        return buffer_.get() + size_;
    }
    void Grow(std::size_t size);

    int fd_;
    char delimiter_;
    std::string_view lineEnd_;
    bool firstInRecord_ = true;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0, capacity_ = 0;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace quenwell::cli
