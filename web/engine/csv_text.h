// CSV from text in memory, to the batch tool's rules: RFC 4180 quoting, LF,
// CRLF and CR line ends, a UTF-8 byte-order mark, blank lines skipped, no
// blank trimming, malformed quoting an error. The page reads a whole file or
// a pasted table this way and must give the same records, the same lines
// and the same errors as quenwell-batch, whose reader is libcsv in strict
// mode; the state machine below follows libcsv's, step for step, including
// where its bounded field buffer runs out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/record.h"

namespace quenwell::web {

class CsvText {
public:
    /// Longest record accepted, in bytes of cells plus eight per cell, as
    /// the batch tool counts them on a 64-bit machine.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    /// Longest field libcsv's buffer holds in the batch tool (its growth is
    /// capped at the record limit plus one read chunk).
    static constexpr std::size_t kFieldCapacity = kMaxRecordBytes + (1 << 16);
    /// The batch tool's reads of a file: it looks at the first for the
    /// delimiter, and feeds libcsv a line at a time within each.
    static constexpr std::size_t kFirstReadBytes = 1 << 16;

    /// Reads `text`, which must outlive the reader; `delimiter` 0 finds it
    /// from the first line. `wholeInput` false reads a piece from the
    /// middle of a table: no byte-order mark is looked for.
    CsvText(std::string_view text, char delimiter, bool wholeInput = true);

    char delimiter() const { return delimiter_; }
    bool hadByteOrderMark() const { return bom_; }
    bool crlf() const { return crlf_; }  ///< the first line ended with CRLF

    /// Stores the next record; false at the end or on an error, which
    /// error() then describes (empty at a clean end).
    bool Next(table::Record& record);

    const std::string& error() const { return error_; }
    long errorLine() const { return errorLine_; }
    /// Bytes consumed so far, for progress.
    std::size_t bytesRead() const { return pos_; }

private:
    enum State { kRowNotBegun, kFieldNotBegun, kFieldBegun, kFieldMightHaveEnded };
    void SubmitField();
    void Fail(std::string message, long line);
    bool InQuotedField() const { return state_ == kFieldBegun && quoted_; }

    std::string_view text_;
    std::size_t pos_ = 0;
    long line_ = 1;
    bool pendingCR_ = false;  // the last piece ended in a CR that may pair with an LF
    char delimiter_ = ',';
    bool bom_ = false, crlf_ = false;
    State state_ = kRowNotBegun;
    bool quoted_ = false;
    std::string field_;     // the field being read, as libcsv's buffer holds it
    table::Record* record_ = nullptr;
    std::size_t recordBytes_ = 0;  // the batch tool's count of the record so far
    long recordLine_ = 1;
    long quoteLine_ = 0;  // where the quoted field still open began
    bool recordDone_ = false, tooLong_ = false, finished_ = false;
    std::string error_;
    long errorLine_ = 0;
};

}  // namespace quenwell::web
