// Buffered output to a file descriptor: the table's lines are written into
// buffer() (table::RowWriter) and go out when it is full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/result.h"
#include "csv/buffer.h"

namespace quenwell::cli {

class CsvWriter {
public:
    /// Writes to `fd`, which stays the caller's.
    explicit CsvWriter(int fd);

    /// Where the lines are written.
    csv::Buffer& buffer() { return buffer_; }
    /// Bytes written as they are (a byte-order mark, a line written before).
    void Raw(std::string_view bytes) { buffer_.append(bytes); }
    /// A line is written: writes out the buffer when it is full. After a
    /// write error, this and every later call return that error.
    Status EndRecord();
    /// Writes out what is buffered. An error holds the cause only, for
    /// the caller to put after the file's name.
    Status Flush();
    /// For a file that is to be made durable at its end (OutputFile): the
    /// system is asked to start writing each `bytes` written to the disk
    /// at once, so that the last wait for the disk is short. Where the
    /// system cannot, nothing changes.
    void StartWritingToDiskEvery(std::size_t bytes) { diskEvery_ = bytes; }

private:
    int fd_;
    std::size_t diskEvery_ = 0;                // 0: never
    unsigned long long written_ = 0, toDisk_ = 0;  // bytes written; those started to disk
    csv::Buffer buffer_;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace quenwell::cli
