#include "cli/csv_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

CsvWriter::CsvWriter(int fd, char delimiter, bool crlf)
    : fd_(fd), delimiter_(delimiter), lineEnd_(crlf ? "\r\n" : "\n")
{
    buffer_.reserve(2 * kFlushBytes);
    for (char c : {delimiter, '"', '\n', '\r'})
        special_[static_cast<unsigned char>(c)] = true;
}

void CsvWriter::Cell(std::string_view text)
{
    if (!firstInRecord_)
        buffer_ += delimiter_;
    firstInRecord_ = false;
    // A short cell is looked at byte by byte; a long one (a note) with
    // memchr, which takes many bytes at a time, once per special byte.
    const auto needsQuotes = [&] {
        if (text.size() >= 32) {
            for (char c : {delimiter_, '"', '\n', '\r'})
                if (std::memchr(text.data(), c, text.size()))
                    return true;
            return false;
        }
        for (char c : text)
            if (special_[static_cast<unsigned char>(c)])
                return true;
        return false;
    };
    if (!needsQuotes()) {
        buffer_.append(text);
        return;
    }
    // Quoted: the text between quotes as it is, each quote doubled.
    buffer_ += '"';
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find('"', from);
        if (at == std::string_view::npos) {
            buffer_.append(text.substr(from));
            break;
        }
        buffer_.append(text.substr(from, at + 1 - from));
        buffer_ += '"';
        from = at + 1;
    }
    buffer_ += '"';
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
        else if (errno != EINTR)
            error_ = std::strerror(errno);
    }
    buffer_.clear();
    if (!error_.empty())
        return Error{error_};
    return Ok();
}

}  // namespace quenwell::cli
