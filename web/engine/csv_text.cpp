/*
 * Turns CSV text held in memory into records, one for each call of Next, and stops at the first
 * error. The constructor settles the delimiter and where reading starts; Next then takes the text
 * in pieces of at most a line, cut also at 64 KiB boundaries, and runs a state machine over their
 * characters. SubmitField moves each finished field into the caller's record, and Fail keeps the
 * error that ends the reading. Position, state and line number live in the object between pieces,
 * so a quoted field can run across many of them.
 */
#include "web/engine/csv_text.h"

#include "table/dialect.h"

#include <algorithm>

namespace quenwell::web {

namespace {

const std::string kMaxRecordText = std::to_string(CsvText::kMaxRecordBytes >> 20) + " MiB";

// A record with no cells counts as blank too, since the loop then finds nothing against it.
bool IsBlankRecord(const table::Record& record)
{
    for (std::size_t i = 0; i < record.size(); ++i)
        if (!record[i].empty())
            return false;
    return true;
}

}  // namespace

CsvText::CsvText(std::string_view text, char delimiter, bool wholeInput) : text_(text)
{
    field_.reserve(256);
    // What the batch tool's first read of a file holds.
    std::string_view start = text.substr(0, kFirstReadBytes);
    if (wholeInput) {
        // UTF-16 has a mark FF FE or FE FF, or a zero byte beside every
        // ASCII letter.
        const std::string_view head = start.substr(0, 256);
        if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
            head.find('\0') != std::string_view::npos) {
            Fail("the input is not UTF-8 text (it looks like UTF-16, \"Unicode text\"); save the "
                 "table as CSV in UTF-8 and try again",
                 1);
            return;
        }
        if (start.substr(0, 3) == "\xEF\xBB\xBF") {
            bom_ = true;
            pos_ = 3;
        }
        // Lines of nothing but delimiters (any of them) before the header
        // are passed over, as blank lines are.
        std::size_t i = pos_;
        // Each turn looks at one line, and moves pos_ and line_ past it only when nothing but
        // delimiters comes before its end. For ";;\r\nA;B" j stops at 2, i becomes 4 and line_ 2;
        // the next turn stops at 'A' with pos_ still 4.
        while (true) {
            std::size_t j = i;
            while (j < start.size() && (start[j] == ',' || start[j] == ';' || start[j] == '\t'))
                ++j;
            if (j == start.size()) {
                pos_ = j;
                break;
            }
            if (start[j] != '\n' && start[j] != '\r')
                break;
            i = j + (start[j] == '\r' && j + 1 < start.size() && start[j + 1] == '\n' ? 2 : 1);
            pos_ = i;
            ++line_;
        }
    }
    // Detection starts where reading starts, so that a passed-over line such as ";;;" does not
    // decide the delimiter.
    start.remove_prefix(std::min(pos_, start.size()));
    delimiter_ = delimiter != 0 ? delimiter : table::DetectDelimiter(start);
    const std::size_t firstBreak = start.find('\n');
    crlf_ = firstBreak != std::string_view::npos && firstBreak > 0 && start[firstBreak - 1] == '\r';
}

void CsvText::Fail(std::string message, long line)
{
    if (error_.empty()) {
        error_ = std::move(message);
        errorLine_ = line;
    }
}

// Appends the field to the record that Next points record_ at, then resets the field state for the
// next cell. Once the limit is passed the cells are dropped but parsing goes on, so that Next can
// finish the piece before it reports.
void CsvText::SubmitField()
{
    table::Record& rec = *record_;
    // The cells "a", "bb" and "" count 1 + 2 + 0 + 3 * 8 = 27 bytes; a record of exactly
    // kMaxRecordBytes still fits.
    if (!tooLong_) {
        // The batch tool's count: cells plus one 8-byte end per cell.
        if (recordBytes_ + field_.size() + 8 > kMaxRecordBytes) {
            tooLong_ = true;
        } else {
            rec.Append(field_);
            recordBytes_ += field_.size() + 8;
        }
    }
    field_.clear();
    state_ = kFieldNotBegun;
    quoted_ = false;
}

bool CsvText::Next(table::Record& record)
{
    if (!error_.empty() || finished_)
        return false;
    record_ = &record;
    record.Clear();
    recordBytes_ = 0;
    recordDone_ = false;

    const char* b = text_.data();
    const std::size_t end = text_.size();
    // A blank record is thrown away and reading goes on, so the caller gets a record with some
    // text in it, or false.
    while (!recordDone_ || IsBlankRecord(record)) {
        if (recordDone_) {
            // Only delimiters: a blank line, as an empty one is.
            record.Clear();
            recordBytes_ = 0;
            recordDone_ = false;
        }
        if (pos_ == end) {
            finished_ = true;
            if (InQuotedField()) {
                Fail("a quote opened on this line is not closed before the end of the input",
                     quoteLine_);
                return false;
            }
            // The last line has no line end. After a trailing delimiter the state is
            // kFieldNotBegun, so "a," still gives its second, empty cell.
            if (state_ != kRowNotBegun) {
                if (state_ == kFieldMightHaveEnded)
                    field_.pop_back();  // the closing quote
                SubmitField();
                record.SetLine(recordLine_);
                recordDone_ = true;
                state_ = kRowNotBegun;
                if (tooLong_) {
                    Fail("a record longer than " + kMaxRecordText + " (the longest record read)",
                         recordLine_);
                    return false;
                }
            }
            break;
        }

        // One line with its line end, or the part of it within one of the
        // batch tool's 64 KiB reads of a file: the pieces it feeds libcsv,
        // after each of which it looks at the parser's state.
        const std::size_t chunkEnd = std::min(end, (pos_ / kFirstReadBytes + 1) * kFirstReadBytes);
        std::size_t i = pos_;
        bool lineEnds = false;
        if (pendingCR_ && b[i] == '\n') {
            ++i;  // the LF of a CRLF split across two reads: the same line end
        } else {
            while (i < chunkEnd && b[i] != '\n' && b[i] != '\r')
                ++i;
            if (i < chunkEnd) {
                lineEnds = true;
                ++i;
                if (b[i - 1] == '\r' && i < chunkEnd && b[i] == '\n')
                    ++i;
            }
        }
        pendingCR_ = lineEnds && b[i - 1] == '\r';
        // Taken anew for each piece that starts between records, so blank lines move it on, while
        // the later lines of a quoted cell leave it where the record began.
        if (state_ == kRowNotBegun)
            recordLine_ = line_;
        const bool wasQuoted = InQuotedField();

        for (std::size_t k = pos_; k < i; ++k) {
            // Checked before each character, so a full buffer fails on the next one whatever it
            // is. It also keeps the run limit below at least one character ahead of k.
            if (field_.size() == kFieldCapacity) {
                Fail((wasQuoted ? "a quote opened on this line is not closed within "
                                : "a field is longer than ") +
                         kMaxRecordText + " (the longest record read)",
                     wasQuoted ? quoteLine_ : line_);
                return false;
            }
            const char c = b[k];
            const bool term = c == '\r' || c == '\n';
            switch (state_) {
            case kRowNotBegun:
            case kFieldNotBegun:
                // A line end between records does nothing, which covers both an empty line and the
                // LF of a CRLF whose CR already ended the record. After a delimiter it ends a
                // last, empty cell.
                if (term) {
                    if (state_ == kFieldNotBegun) {
                        SubmitField();
                        record.SetLine(recordLine_);
                        recordDone_ = true;
                        state_ = kRowNotBegun;
                    }
                } else if (c == delimiter_) {
                    SubmitField();
                } else if (c == '"') {
                    state_ = kFieldBegun;
                    quoted_ = true;
                } else {
                    state_ = kFieldBegun;
                    quoted_ = false;
                    field_ += c;
                }
                break;
            case kFieldBegun:
                if (c != '"' && (quoted_ || (c != delimiter_ && !term))) {
                    // A run of ordinary characters at once, up to the
                    // buffer's end, whose check then comes as for any
                    // character.
                    std::size_t runEnd = k + 1;
                    const std::size_t limit =
                        std::min(i, k + (kFieldCapacity - field_.size()));
                    if (quoted_) {
                        while (runEnd < limit && b[runEnd] != '"')
                            ++runEnd;
                    } else {
                        while (runEnd < limit && b[runEnd] != '"' && b[runEnd] != delimiter_ &&
                               b[runEnd] != '\r' && b[runEnd] != '\n')
                            ++runEnd;
                    }
                    field_.append(b + k, runEnd - k);
                    // The loop's own ++k then lands on the first character not copied.
                    k = runEnd - 1;
                    break;
                }
                if (c == '"') {
                    if (!quoted_) {
                        Fail("malformed quoting: a quote inside an unquoted field, or text "
                             "after a closing quote",
                             line_);
                        return false;
                    }
                    // The quote is stored before its meaning is known: the next character either
                    // shows that it closes the field, and it is popped, or doubles it, and it
                    // stays. For the cell "a""b" the buffer goes a, a", a"b, a"b" and ends as a"b.
                    field_ += c;
                    state_ = kFieldMightHaveEnded;
                } else if ((c == delimiter_ || term) && !quoted_) {
                    SubmitField();
                    if (term) {
                        record.SetLine(recordLine_);
                        recordDone_ = true;
                        state_ = kRowNotBegun;
                    }
                } else {
                    field_ += c;
                }
                break;
            case kFieldMightHaveEnded:
                if (c == delimiter_ || term) {
                    field_.pop_back();  // the closing quote
                    quoted_ = true;
                    SubmitField();
                    if (term) {
                        record.SetLine(recordLine_);
                        recordDone_ = true;
                        state_ = kRowNotBegun;
                    }
                } else if (c == '"') {
                    state_ = kFieldBegun;  // a doubled quote: one is kept
                } else {
                    Fail("malformed quoting: a quote inside an unquoted field, or text after "
                         "a closing quote",
                         line_);
                    return false;
                }
                break;
            }
        }
        if (!wasQuoted && InQuotedField())
            quoteLine_ = line_;
        pos_ = i;
        // Looked at after the whole piece, so malformed quoting later in the same piece is
        // reported instead of the length.
        if (tooLong_) {
            Fail("a record longer than " + kMaxRecordText + " (the longest record read)" +
                     (InQuotedField() ? "; a quote opened on line " + std::to_string(quoteLine_) +
                                            " is not closed"
                                      : std::string()),
                 recordLine_);
            return false;
        }
        if (lineEnds)
            ++line_;
    }
    return recordDone_ && !IsBlankRecord(record);
}

}  // namespace quenwell::web
