#include "cli/csv_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "csv/writer.h"

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

CsvWriter::CsvWriter(int fd, char delimiter, bool crlf)
    : fd_(fd), delimiter_(delimiter), lineEnd_(crlf ? "\r\n" : "\n")
{
    Grow(2 * kFlushBytes);
}

void CsvWriter::Grow(std::size_t size)
{
    const std::size_t capacity = std::max(2 * capacity_, size_ + size);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0)
        std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void CsvWriter::Cell(std::string_view text)
{
    char* out = Reserve(1 + csv::MaxWrittenSize(text.size()));
    if (!firstInRecord_)
        *out++ = delimiter_;
    firstInRecord_ = false;
    size_ = static_cast<std::size_t>(csv::WriteCell(out, text, delimiter_) - buffer_.get());
}

void CsvWriter::Raw(std::string_view bytes)
{
    std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
}

Status CsvWriter::EndRecord()
{
    Raw(lineEnd_);
    firstInRecord_ = true;
    if (size_ >= kFlushBytes || !error_.empty())
        return Flush();
    return Ok();
}

Status CsvWriter::Flush()
{
    std::size_t done = 0;
    while (error_.empty() && done < size_) {
        const ssize_t n = write(fd_, buffer_.get() + done, size_ - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR) {
            errorNumber_ = errno;
            error_ = std::strerror(errno);
        }
    }
    size_ = 0;
    if (!error_.empty())
        return Error{error_, 0, errorNumber_};
    return Ok();
}

}  // namespace quenwell::cli
