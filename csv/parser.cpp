#include "csv/parser.h"

#include "csv/scan.h"
#include "csv/writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quenwell::csv {
namespace {

constexpr std::size_t kHeaderScan = 1 << 16;  // the most gathered to find the header's end

constexpr std::string_view kMark = kByteOrderMark;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Line ends in [s, e): CRLF is one, and a CR last in the range is one.
long CountLineEnds(const char* s, const char* e)
{
    long n = 0;
    for (; s < e; ++s)
        if (*s == '\n' || (*s == '\r' && (s + 1 == e || s[1] != '\n')))
            ++n;
    return n;
}

// Where the first record in `text` ends: its first line end outside quotes;
// npos when the text ends before.
std::size_t RecordEnd(std::string_view text)
{
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && IsLineEnd(text[i]))
            return i;
    }
    return std::string_view::npos;
}

std::string MiB(std::size_t bytes)
{
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                  : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string Describe(const Error& error)
{
    switch (error.kind) {
    case ErrorKind::kNone:
        return {};
    case ErrorKind::kNotText:
        return "the input is not text (it holds a zero byte, as programs and pictures do); "
               "save the table as CSV in UTF-8 and try again";
    case ErrorKind::kUtf16:
        return "the input is not UTF-8 text (it looks like UTF-16, \"Unicode text\"); save the "
               "table as CSV in UTF-8 and try again";
    case ErrorKind::kMalformedQuote:
        return "malformed quoting: a quote inside an unquoted field, or text after a closing "
               "quote";
    case ErrorKind::kUnclosedQuote:
        return "a quote opened on this line is not closed before the end of the input";
    case ErrorKind::kQuoteTooLong:
        return "a quote opened on this line is not closed within " + MiB(error.limit) +
               " (the longest record read)";
    case ErrorKind::kRecordTooLong:
        return "a record longer than " + MiB(error.limit) + " (the longest record read)";
    }
    return {};
}

char DetectDelimiter(std::string_view text)
{
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && IsLineEnd(c))
            break;
        else if (!quoted && c == ',')
            ++comma;
        else if (!quoted && c == ';')
            ++semicolon;
        else if (!quoted && c == '\t')
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return ';';
    if (tab > comma && tab > semicolon)
        return '\t';
    return ',';
}

Parser::Parser(char delimiter, std::size_t maxRecordBytes)
    : delimiter_(delimiter), maxRecordBytes_(maxRecordBytes)
{
}

Parser Parser::ForRows(char delimiter)
{
    Parser parser(delimiter);
    parser.phase_ = Phase::kRecords;
    return parser;
}

char* Parser::Prepare(std::size_t size)
{
    if (buffer_.size() - end_ < size) {
        // Keep the unread bytes only, at the front; grow by doubling.
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        if (buffer_.size() - end_ < size)
            buffer_.resize(std::max(2 * buffer_.size(), end_ + size));
    }
    return buffer_.data() + end_;
}

void Parser::Commit(std::size_t size)
{
    end_ += size;
    fed_ += size;
}

void Parser::Feed(std::string_view bytes)
{
    if (bytes.empty())
        return;
    std::memcpy(Prepare(bytes.size()), bytes.data(), bytes.size());
    Commit(bytes.size());
}

void Parser::Finish() { finished_ = true; }

Parser::Step Parser::Fail(ErrorKind kind, long line)
{
    error_ = Error{kind, line, maxRecordBytes_};
    return Step::kError;
}

// Refuses input that is not UTF-8 text: UTF-16 (a mark FF FE or FE FF, or a
// zero byte beside each ASCII character of the header) or a header with a
// zero byte. Only the header is looked at, so that the outcome does not
// depend on how much input came with it.
bool Parser::CheckText(std::string_view header)
{
    if (utf16Mark_) {
        Fail(ErrorKind::kUtf16, 1);
        return false;
    }
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < header.size(); ++i)
        zeros[i % 2] += header[i] == '\0';
    if (zeros[0] + zeros[1] == 0)
        return true;
    const std::size_t pairs = (header.size() + 1) / 2;
    for (int parity = 0; parity < 2; ++parity) {
        if (zeros[1 - parity] == 0 && 2 * zeros[parity] >= pairs) {
            Fail(ErrorKind::kUtf16, 1);
            return false;
        }
    }
    Fail(ErrorKind::kNotText, line_ + CountLineEnds(header.data(), header.data() + header.find('\0')));
    return false;
}

Parser::Step Parser::Start()
{
    if (error_.kind != ErrorKind::kNone)
        return Step::kError;
    const char* b = buffer_.data();
    if (phase_ == Phase::kMark) {
        const std::string_view have(b + pos_, end_ - pos_);
        if (have.size() < kMark.size() && !finished_ &&
            (kMark.substr(0, have.size()) == have || (have.size() < 2 && have == "\xFF") ||
             (have.size() < 2 && have == "\xFE")))
            return Step::kNeedInput;  // maybe the start of a mark
        utf16Mark_ = have.substr(0, 2) == "\xFF\xFE" || have.substr(0, 2) == "\xFE\xFF";
        if (have.substr(0, kMark.size()) == kMark) {
            bom_ = true;
            pos_ += kMark.size();
        }
        phase_ = Phase::kBlankLines;
    }
    if (phase_ == Phase::kBlankLines) {
        // Lines of delimiters only, any of the three (the one in use is not
        // known yet), are passed over.
        while (true) {
            if (!TakePendingLineFeed())
                return Step::kNeedInput;
            std::size_t j = pos_;
            while (j < end_ && (b[j] == ',' || b[j] == ';' || b[j] == '\t'))
                ++j;
            if (j == end_ && !finished_) {
                if (j - pos_ < maxRecordBytes_)
                    return Step::kNeedInput;
                break;  // the header, if any, is what is left
            }
            if (j == end_) {
                pos_ = j;  // a last line of delimiters only: blank too
                break;
            }
            if (!IsLineEnd(b[j]))
                break;
            pos_ = j + 1;
            ++line_;
            if (b[j] == '\r')
                pendingCR_ = true;
        }
        phase_ = Phase::kHeader;
    }
    if (phase_ == Phase::kHeader) {
        // The whole header record, with its line end (a CR may be half of
        // a CRLF), or as much of it as is looked at.
        const std::string_view text(b + pos_, end_ - pos_);
        const std::size_t end = RecordEnd(text);
        if (!finished_ && text.size() < kHeaderScan &&
            (end == std::string_view::npos || (text[end] == '\r' && end + 1 == text.size())))
            return Step::kNeedInput;
        if (!CheckText(text.substr(0, end)))
            return Step::kError;
        if (delimiter_ == 0)
            delimiter_ = DetectDelimiter(text);
        crlf_ = end != std::string_view::npos && text.substr(end, 2) == "\r\n";
        phase_ = Phase::kRecords;
    }
    return Step::kEnd;
}

Parser::Step Parser::Next(Record& record)
{
    if (error_.kind != ErrorKind::kNone)
        return Step::kError;
    if (phase_ != Phase::kRecords) {
        if (const Step s = Start(); s != Step::kEnd)
            return s;
    }
    while (true) {
        if (!TakePendingLineFeed())
            return Step::kNeedInput;
        if (pos_ == end_)
            return finished_ ? Step::kEnd : Step::kNeedInput;
        if (cutShort_ && !finished_ && !MayBeWhole())
            return Step::kNeedInput;
        cutShort_ = false;
        switch (ParseRecord(record)) {
        case Parse::kDone:
            if (record.blank())
                continue;
            return Step::kRecord;
        case Parse::kNeedInput:
            // Until its end may have come, the record is not parsed again:
            // fed in small pieces, it would be parsed once per piece.
            cutShort_ = true;
            scanned_ = 0;
            scanQuoted_ = false;
            return Step::kNeedInput;
        case Parse::kError:
            return Step::kError;
        }
    }
}

// Whether the record at pos_, cut short by the end of the bytes fed when it
// was last parsed, may now be whole: a line end outside quotes has come (or
// so many bytes that its limit is passed). Looks on from where it looked
// last, so that a long record fed in small pieces is looked at once.
bool Parser::MayBeWhole()
{
    const char* const b = buffer_.data() + pos_;
    const std::size_t n = end_ - pos_;
    bool quoted = scanQuoted_;
    std::size_t i = scanned_;
    for (; i < n; ++i) {
        if (b[i] == '"')
            quoted = !quoted;
        else if (!quoted && IsLineEnd(b[i]))
            return true;
    }
    scanned_ = i;
    scanQuoted_ = quoted;
    // Each cell costs at least half its bytes: past this, the record is
    // over the limit, which parsing it says.
    return n > 2 * maxRecordBytes_ + 2;
}

// A line that ended in CR at the end of the bytes fed ends in CRLF when an
// LF comes next: takes it. False when that is not known yet.
bool Parser::TakePendingLineFeed()
{
    if (!pendingCR_)
        return true;
    if (pos_ == end_ && !finished_)
        return false;
    if (pos_ < end_ && buffer_[pos_] == '\n')
        ++pos_;
    pendingCR_ = false;
    return true;
}

// Parses the record at pos_. Only a whole record is taken (pos_ and line_
// move past it); a record the bytes fed so far cut short is parsed again
// from its start when more have come.
Parser::Parse Parser::ParseRecord(Record& record)
{
    const char* const b = buffer_.data();
    const char* p = b + pos_;
    const char* const e = b + end_;
    const char d = delimiter_;
    const long recordLine = line_;
    long line = line_;
    record.Clear();
    record.SetLine(recordLine);
    const std::size_t cellCost = sizeof(std::size_t);
    const auto tooLong = [&](std::size_t more) { return record.bytes() + more > maxRecordBytes_; };

    bool quoted = false;
    // The usual line: no quote before its line break, which is in the
    // buffer. Its cells are copied at once and split at the delimiters.
    bool whole = false;
    if (const char* lineEnd = detail::FindLineBreakOrQuote(p, e); lineEnd != e && *lineEnd != '"') {
        record.AppendSplit(std::string_view(p, static_cast<std::size_t>(lineEnd - p)), d);
        whole = !tooLong(0);
        if (whole)
            p = lineEnd;
        else
            record.Clear();  // read below, where a limit is met as it is read
    }
    while (!whole) {
        if (p < e && *p == '"') {
            quoted = true;
            const long quoteLine = line;
            ++p;
            while (true) {
                const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(e - p)));
                const char* stop = q != nullptr ? q : e;
                line += CountLineEnds(p, stop);
                record.AppendPart(std::string_view(p, static_cast<std::size_t>(stop - p)));
                // Past the limit inside quotes, wherever the bytes fed end.
                if (tooLong(cellCost)) {
                    Fail(ErrorKind::kQuoteTooLong, quoteLine);
                    return Parse::kError;
                }
                if (q == nullptr) {
                    if (!finished_)
                        return Parse::kNeedInput;
                    Fail(ErrorKind::kUnclosedQuote, quoteLine);
                    return Parse::kError;
                }
                p = q + 1;
                if (p < e && *p == '"') {
                    record.AppendPart("\"");
                    ++p;
                    continue;
                }
                if (p == e && !finished_)
                    return Parse::kNeedInput;  // maybe a doubled quote
                break;
            }
            record.EndCell(d);
            if (tooLong(0)) {
                Fail(ErrorKind::kRecordTooLong, recordLine);
                return Parse::kError;
            }
            if (p == e)
                break;
            if (*p == d) {
                ++p;
                continue;
            }
            if (IsLineEnd(*p))
                break;
            Fail(ErrorKind::kMalformedQuote, line);
            return Parse::kError;
        }
        const char* s = detail::FindSpecial(p, e, d);
        if (s == e && !finished_) {
            if (tooLong(static_cast<std::size_t>(e - p) + cellCost)) {
                Fail(ErrorKind::kRecordTooLong, recordLine);
                return Parse::kError;
            }
            return Parse::kNeedInput;
        }
        if (s < e && *s == '"') {
            Fail(ErrorKind::kMalformedQuote, line);
            return Parse::kError;
        }
        if (tooLong(static_cast<std::size_t>(s - p) + cellCost)) {
            Fail(ErrorKind::kRecordTooLong, recordLine);
            return Parse::kError;
        }
        record.AppendPart(std::string_view(p, static_cast<std::size_t>(s - p)));
        record.EndCell(d);
        p = s;
        if (p < e && *p == d) {
            ++p;
            continue;
        }
        break;  // a line end, or the end of the input
    }
    // The record ends at p: a line end or the end of the input.
    if (p < e) {
        if (*p == '\r') {
            ++p;
            if (p < e && *p == '\n')
                ++p;
            else if (p == e)
                pendingCR_ = true;
        } else {
            ++p;
        }
        ++line;
    }
    pos_ = static_cast<std::size_t>(p - b);
    line_ = line;
    // An unquoted cell ends at the delimiter or a line end, and a quote in
    // it is an error: without quoted cells, no cell holds any of them.
    record.SetPlainWith(quoted ? '\0' : d);
    return Parse::kDone;
}

}  // namespace quenwell::csv
