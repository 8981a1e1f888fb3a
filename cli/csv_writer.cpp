/*
 * Collects output in a buffer and writes it to a descriptor once 64 KiB have gathered. The first
 * write error is kept and returned by every later EndRecord or Flush. Nothing is written on
 * destruction, so the caller must end with Flush.
 */
#include "cli/csv_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

CsvWriter::CsvWriter(int fd) : fd_(fd)
{
    buffer_.reserve(2 * kFlushBytes);
}

Status CsvWriter::EndRecord()
{
    if (buffer_.size() >= kFlushBytes || !error_.empty())
        return Flush();
    return Ok();
}

Status CsvWriter::Flush()
{
    std::size_t done = 0;
    const std::size_t size = buffer_.size();
    // write may take only part: if 65536 of 70000 bytes go out, the next turn sends the other
    // 4464. An interrupted call is repeated.
    while (error_.empty() && done < size) {
        const ssize_t n = write(fd_, buffer_.data() + done, size - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            written_ += static_cast<unsigned long long>(n);
        }
        else if (errno != EINTR) {
            errorNumber_ = errno;
            error_ = std::strerror(errno);
        }
    }
    // Cleared after an error too, so that a caller who carries on does not fill memory.
    buffer_.clear();
    if (!error_.empty())
        return Error{error_, 0, errorNumber_};
#ifdef __linux__
    if (diskEvery_ > 0 && written_ - toDisk_ >= diskEvery_) {
        // Asynchronous; a failure here is the final fsync's to report.
        sync_file_range(fd_, static_cast<off_t>(toDisk_), static_cast<off_t>(written_ - toDisk_),
                        SYNC_FILE_RANGE_WRITE);
        toDisk_ = written_;
    }
#endif
    return Ok();
}

}  // namespace quenwell::cli
