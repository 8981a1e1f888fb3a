#include "cli/csv_writer.h"

#include <unistd.h>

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
    buffer_.reserve(2 * kFlushBytes);
}

void CsvWriter::Cell(std::string_view text)
{
    if (!firstInRecord_)
        buffer_ += delimiter_;
    firstInRecord_ = false;
    csv::AppendCell(buffer_, text, delimiter_);
}

Status CsvWriter::EndRecord()
{
    buffer_ += lineEnd_;
    firstInRecord_ = true;
    if (buffer_.size() >= kFlushBytes || !error_.empty())
        return Flush();
    return Ok();
}

Status CsvWriter::Flush()
{
    std::size_t done = 0;
    while (error_.empty() && done < buffer_.size()) {
        const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR) {
            errorNumber_ = errno;
            error_ = std::strerror(errno);
        }
    }
    buffer_.clear();
    if (!error_.empty())
        return Error{error_, 0, errorNumber_};
    return Ok();
}

}  // namespace quenwell::cli
