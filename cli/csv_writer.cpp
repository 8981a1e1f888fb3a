#include "cli/csv_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/number_text.h"

namespace quenwell::cli {
namespace {
constexpr std::size_t kFlushBytes = 1 << 16;
}

CsvWriter::CsvWriter(int fd, char delimiter, bool crlf)
    : fd_(fd), delimiter_(delimiter), lineEnd_(crlf ? "\r\n" : "\n")
{
    buffer_.reserve(2 * kFlushBytes);
}

void CsvWriter::Field(std::string_view text)
{
    if (!firstInRecord_)
        buffer_ += delimiter_;
    firstInRecord_ = false;
    bool quote = false;
    for (char c : text)
        if (NeedsQuotes(c)) {
            quote = true;
            break;
        }
    if (!quote) {
        buffer_.append(text);
        return;
    }
    buffer_ += '"';
    for (char c : text) {
        if (c == '"')
            buffer_ += '"';
        buffer_ += c;
    }
    buffer_ += '"';
}

void CsvWriter::Number(double value, int decimals, bool decimalComma)
{
    if (!firstInRecord_)
        buffer_ += delimiter_;
    firstInRecord_ = false;
    // Formatted in place; a number's text never holds a quote or a line
    // break, but a decimal comma may be the delimiter.
    const std::size_t begin = buffer_.size();
    AppendFixed(buffer_, value, decimals);
    bool quote = false;
    for (std::size_t i = begin; i < buffer_.size(); ++i) {
        char& c = buffer_[i];
        if (decimalComma && c == '.')
            c = ',';
        quote = quote || NeedsQuotes(c);
    }
    if (quote) {
        buffer_.insert(begin, 1, '"');
        buffer_ += '"';
    }
}

void CsvWriter::EndRecord()
{
    buffer_ += lineEnd_;
    firstInRecord_ = true;
    if (buffer_.size() >= kFlushBytes)
        Flush();
}

bool CsvWriter::Flush()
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
    return error_.empty();
}

}  // namespace quenwell::cli
