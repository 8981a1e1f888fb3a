// Buffered CSV output to a file descriptor: a field is quoted only when it
// holds the delimiter, a quote or a line break, with quotes doubled.
#pragma once

#include <string>
#include <string_view>

namespace quenwell::cli {

class CsvWriter {
public:
    /// Writes to `fd`, which stays the caller's.
    CsvWriter(int fd, char delimiter, bool crlf);

    void Field(std::string_view text);
    /// Bytes written as they are, outside any field (a byte-order mark).
    void Raw(std::string_view bytes) { buffer_.append(bytes); }
    /// A number as FormatFixed(value, decimals) writes it, with a decimal
    /// comma in place of the point when `decimalComma`.
    void Number(double value, int decimals, bool decimalComma);
    void EndRecord();
    /// Writes out what is buffered; false after any write error (see
    /// error(), the cause, for the caller to put after the file's name).
    bool Flush();
    const std::string& error() const { return error_; }

private:
    bool NeedsQuotes(char c) const { return c == delimiter_ || c == '"' || c == '\n' || c == '\r'; }

    int fd_;
    char delimiter_;
    const char* lineEnd_;
    bool firstInRecord_ = true;
    std::string buffer_;
    std::string error_;
};

}  // namespace quenwell::cli
