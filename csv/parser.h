// CSV in: a push parser. The caller feeds the input's bytes in pieces of any
// size (Feed, or Prepare and Commit to read straight into the parser's
// buffer), says when they end (Finish), and takes records out (Next) as
// soon as each is whole, with the line on which it begins. The records are
// the same however the input is cut into pieces.
//
// The rules, for every front end alike:
//   - RFC 4180 quoting: a quote only around a whole cell, doubled inside it;
//     delimiters and line breaks inside quotes are text. A quote inside an
//     unquoted cell, or text after a closing quote, is malformed.
//   - LF, CRLF and CR end a line, inside quotes too (for line numbers).
//   - A UTF-8 byte-order mark at the very start is passed over (and told).
//   - Before the header, lines holding only commas, semicolons and tabs are
//     blank; after it, a record whose cells are all empty is no record (an
//     empty line, or ",,", as spreadsheets end an export), also as the last
//     line without its line end. Blanks are data, never trimmed.
//   - The delimiter, unless given, is the one of comma, semicolon and tab
//     that occurs most often in the header line, outside quotes.
//   - Input that is not text (a zero byte in the header, as in a program or
//     a picture) or that is UTF-16 is refused before any record.
//   - No record may take more than a limit of memory (1 MiB by default), so
//     that a stray quote cannot swallow the whole input.
// Standard library only: the batch tool, the web page and the fuzz targets
// all read tables with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv/record.h"

namespace quenwell::csv {

enum class ErrorKind {
    kNone,
    kNotText,         ///< a zero byte in the header: a program, a picture
    kUtf16,           ///< UTF-16 text ("Unicode text"), not UTF-8
    kMalformedQuote,  ///< a quote inside an unquoted cell, or text after a closing quote
    kUnclosedQuote,   ///< a quote still open at the end of the input
    kQuoteTooLong,    ///< a quote not closed within the record limit
    kRecordTooLong,   ///< a record over the record limit
};

/// What went wrong and where: the line of the fault, for a quote the line
/// on which it opened, for a long record the line on which it began.
struct Error {
    ErrorKind kind = ErrorKind::kNone;
    long line = 0;
    std::size_t limit = 0;  ///< the record limit, in bytes
};

/// The error in words, one line without the line number. None of them
/// depends on how the input was given.
std::string Describe(const Error& error);

/// The delimiter of a table whose first line `text` starts: the one of
/// comma, semicolon and tab that occurs most often outside quotes in that
/// line; comma when there is none (a single column).
char DetectDelimiter(std::string_view text);

class Parser {
public:
    /// Longest record accepted, counting its cells' bytes and eight bytes
    /// of bookkeeping per cell (Record::bytes).
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    /// `delimiter` 0: found from the header line.
    explicit Parser(char delimiter = 0, std::size_t maxRecordBytes = kMaxRecordBytes);
    /// Reads rows from the middle of a table, this parser's own output:
    /// no mark, no blank lines before a header, no header checks.
    static Parser ForRows(char delimiter);

    /// Copies `bytes` in, after what came before.
    void Feed(std::string_view bytes);
    /// Room for at least `size` more bytes, to be filled and then committed:
    /// valid until the next call on the parser.
    char* Prepare(std::size_t size);
    void Commit(std::size_t size);
    /// No more bytes will come.
    void Finish();

    enum class Step {
        kRecord,     ///< a record is stored
        kNeedInput,  ///< the bytes fed so far end inside a record: feed more or Finish
        kEnd,        ///< the input has ended; no more records
        kError,      ///< error() says what; every later call says the same
    };
    /// Stores the next record (the first is the header).
    Step Next(Record& record);
    /// Reads the start of the input (mark, blank lines, the header line's
    /// delimiter) without taking a record: kEnd once it is known.
    Step Start();

    bool started() const { return phase_ == Phase::kRecords; }
    /// Known once started.
    char delimiter() const { return delimiter_; }
    bool hadByteOrderMark() const { return bom_; }
    bool crlf() const { return crlf_; }  ///< the header record ends with CRLF
    const Error& error() const { return error_; }
    /// Bytes of input fed so far, and those taken by the records stored.
    unsigned long long fed() const { return fed_; }
    unsigned long long consumed() const { return fed_ - (end_ - pos_); }

private:
    enum class Phase { kMark, kBlankLines, kHeader, kRecords };
    enum class Parse { kDone, kNeedInput, kError };
    Parse ParseRecord(Record& record);
    Step Fail(ErrorKind kind, long line);
    bool CheckText(std::string_view header);
    bool MayBeWhole();
    bool TakePendingLineFeed();

    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;  // unread bytes: buffer_[pos_, end_)
    bool finished_ = false;
    bool pendingCR_ = false;  // a line ended in CR at the end of the bytes fed: an LF next is its
    Phase phase_ = Phase::kMark;
    bool utf16Mark_ = false;
    // The record at pos_ was cut short when last parsed; it has been looked
    // at for its end up to pos_ + scanned_, where it is inside quotes or not.
    bool cutShort_ = false;
    std::size_t scanned_ = 0;
    bool scanQuoted_ = false;
    long line_ = 1;     // line of buffer_[pos_]
    char delimiter_;
    std::size_t maxRecordBytes_;
    bool bom_ = false, crlf_ = false;
    Error error_;
    unsigned long long fed_ = 0;
};

}  // namespace quenwell::csv
