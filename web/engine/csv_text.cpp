#include "web/engine/csv_text.h"

#include "table/dialect.h"

#include <algorithm>

namespace quenwell::web {

CsvText::CsvText(std::string_view text, char delimiter, bool wholeInput) : text_(text)
{
    field_.reserve(256);
    // What the batch tool's first read of a file holds.
    std::string_view start = text.substr(0, kFirstReadBytes);
    if (wholeInput && start.size() >= 3 && start.substr(0, 3) == "\xEF\xBB\xBF") {
        bom_ = true;
        pos_ = 3;
    }
    start.remove_prefix(pos_);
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

void CsvText::SubmitField()
{
    table::Record& rec = *record_;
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
    while (!recordDone_) {
        if (pos_ == end) {
            finished_ = true;
            if (state_ == kFieldBegun && quoted_) {
                Fail("a quoted field is not closed before the end of the input", recordLine_);
                return false;
            }
            if (state_ != kRowNotBegun) {
                if (state_ == kFieldMightHaveEnded)
                    field_.pop_back();  // the closing quote
                SubmitField();
                record.SetLine(recordLine_);
                recordDone_ = true;
                state_ = kRowNotBegun;
                if (tooLong_) {
                    Fail("a record longer than " + std::to_string(kMaxRecordBytes) + " bytes",
                         line_);
                    return false;
                }
            }
            break;
        }

        // One line, with its line end, as the batch tool feeds libcsv.
        std::size_t i = pos_;
        bool lineEnds = false;
        while (i < end && b[i] != '\n' && b[i] != '\r')
            ++i;
        if (i < end) {
            lineEnds = true;
            ++i;
            if (b[i - 1] == '\r' && i < end && b[i] == '\n')
                ++i;
        }
        if (state_ == kRowNotBegun)
            recordLine_ = line_;

        for (std::size_t k = pos_; k < i; ++k) {
            if (field_.size() == kFieldCapacity) {
                Fail("a field longer than " + std::to_string(kMaxRecordBytes) +
                         " bytes (an unclosed quote?)",
                     line_);
                return false;
            }
            const char c = b[k];
            const bool term = c == '\r' || c == '\n';
            switch (state_) {
            case kRowNotBegun:
            case kFieldNotBegun:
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
        pos_ = i;
        if (tooLong_) {
            Fail("a record longer than " + std::to_string(kMaxRecordBytes) + " bytes", line_);
            return false;
        }
        if (lineEnds)
            ++line_;
    }
    return recordDone_;
}

}  // namespace quenwell::web
