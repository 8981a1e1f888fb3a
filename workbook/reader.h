// Workbooks in: one worksheet of an .xlsx (Office Open XML) or .ods
// (OpenDocument) file as the records the CSV parser (csv/parser.h) gives
// for the same table, so that the table library reads both alike.
//
//   - The first worksheet, or the one named; a record per row that holds
//     anything, with the row's number in the worksheet as its line; rows
//     with nothing in them are passed over, as the CSV parser passes over
//     blank lines. A row's cells run to the header's width (empty cells at
//     its end included, as a CSV export has them), or to its last cell
//     that holds anything when that is further.
//   - Each cell as stored: the value a formula was last computed to, never
//     the formula; numbers in their shortest round-trip form, in the
//     table's decimal mark (workbook/cell_text.h), whatever the cell's
//     format shows; dates and times in ISO 8601; TRUE and FALSE; text as
//     it is. Merged cells hold what the file holds (the first cell the
//     value, the others nothing); hidden rows are rows like any other.
//   - Hostile files are refused with a message, in bounded memory: every
//     part's declared size and the bytes it inflates to are capped, XML
//     with a document type declaration is refused, a row or a column past
//     what a spreadsheet can hold (1,048,576 rows, 16,384 columns) and a
//     row longer than the CSV parser's record limit end the reading, and
//     a shared string that does not exist is an error on its row.
// The worksheet is read as the records are taken: memory holds a piece of
// its XML and the workbook's shared strings, however many rows it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/record.h"

namespace quenwell::workbook {

enum class Format { kXlsx, kOds };

/// The format a file's name says it has (".xlsx", ".ods", any letter case).
std::optional<Format> FormatOfName(std::string_view path);
/// "an .xlsx workbook", "an .ods spreadsheet": for messages.
const char* FormatName(Format format);

/// What a file's first bytes say it is, whatever its name says.
enum class Content { kZip, kCompoundFile, kOther };
Content ContentOf(std::string_view firstBytes);

struct Error {
    std::string message;
    long row = 0;  ///< the worksheet row it concerns; 0 when none
};

struct Limits {
    std::uint64_t worksheetBytes = std::uint64_t{1} << 30;  ///< the worksheet's XML, read as it goes
    std::uint64_t sharedStringBytes = 64 << 20;  ///< the shared strings' XML, held whole
    std::uint64_t otherPartBytes = 16 << 20;     ///< workbook, relationships, styles
    long rows = 1048576;
    long columns = 16384;
    std::size_t recordBytes = std::size_t{1} << 20;  ///< as csv::Parser::kMaxRecordBytes
};

class Reader {
public:
    Reader();
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    /// Opens the file on `fd` (which stays the caller's; it must be a file,
    /// not a pipe: a zip archive is read from its end), or `bytes` (which
    /// must outlive the reader), as `format`, and finds the worksheet
    /// `worksheet` (empty: the first). Numbers are written with a decimal comma
    /// when `decimalComma`. False with error() when it cannot.
    bool Open(int fd, Format format, std::string_view worksheet, bool decimalComma,
              const Limits& limits = {});
    bool Open(std::string_view bytes, Format format, std::string_view worksheet, bool decimalComma,
              const Limits& limits = {});

    enum class Step { kRecord, kEnd, kError };
    /// Stores the next record (the first is the header).
    Step Next(csv::Record& record);
    const Error& error() const;

    /// The worksheet being read: its name, and the names of all that the
    /// workbook has, in order (of an .ods, those read so far).
    const std::string& worksheetName() const;
    const std::vector<std::string>& worksheetNames() const;
    /// The worksheet's XML: bytes inflated so far, and its declared size.
    std::uint64_t bytesRead() const;
    std::uint64_t totalBytes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quenwell::workbook
