/*
 * Decides whether an input is a workbook or a CSV table, and serves a worksheet's rows as batch
 * records. InputFormat weighs the name against the file's first bytes and returns no format for
 * CSV. With a format in hand, Open must come before Next, as it sets up reader_ and the name,
 * format and size that error messages and progress rely on.
 */
#include "cli/workbook_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenwell::cli {

Result<std::optional<workbook::Format>> InputFormat(const std::string& name, int fd)
{
    const std::optional<workbook::Format> named = workbook::FormatOfName(name);
    char first[8] = {};
    ssize_t n;
    // pread leaves the file offset where it was, so a later sequential read still starts at the
    // first byte. A signal may interrupt it, hence the retry.
    do
        n = pread(fd, first, sizeof first, 0);
    while (n < 0 && errno == EINTR);
    // A pipe cannot be read at an offset, so pread fails there: without a workbook name that means
    // CSV, with one it is an error.
    if (n < 0) {
        if (!named)
            return std::optional<workbook::Format>();  // not a file to look into: read as CSV
        return Error{"cannot read '" + name + "': " + std::strerror(errno)};
    }
    // Only the n bytes obtained are examined; a file may hold fewer than eight.
    const workbook::Content content =
        workbook::ContentOf(std::string_view(first, static_cast<std::size_t>(n)));
    if (content == workbook::Content::kCompoundFile)
        return Error{"'" + name + "' is an Excel 97-2003 workbook or an encrypted one, which is not "
                     "read: save it as .xlsx, .ods or CSV"};
    if (named && content != workbook::Content::kZip)
        return Error{"cannot read '" + name + "' as " + workbook::FormatName(*named) +
                     ": it is not a zip archive (a CSV table named so?)"};
    if (!named && content == workbook::Content::kZip)
        return Error{"'" + name + "' is a zip archive, not a CSV table: a workbook is read as one "
                     "when its name ends in .xlsx or .ods"};
    return named;
}

Status WorkbookSource::Open(int fd, const std::string& name, workbook::Format format,
                            const std::string& worksheet, bool decimalComma,
                            unsigned long long fileBytes)
{
    name_ = name;
    format_ = format;
    fileBytes_ = fileBytes;
    if (!reader_.Open(fd, format, worksheet, decimalComma))
        return Failure();
    return Ok();
}

Error WorkbookSource::Failure() const
{
    // An error tied to a row carries that row as its line number; the others, with row 0, name the
    // file and format instead.
    const workbook::Error& e = reader_.error();
    if (e.row > 0)
        return Error{e.message, e.row};
    return Error{"cannot read '" + name_ + "' as " + workbook::FormatName(format_) + ": " + e.message};
}

Result<bool> WorkbookSource::Next(Record& record)
{
    switch (reader_.Next(record)) {
    case workbook::Reader::Step::kRecord:
        return true;
    case workbook::Reader::Step::kEnd:
        return false;
    case workbook::Reader::Step::kError:
        break;
    }
    return Failure();
}

unsigned long long WorkbookSource::bytesRead() const
{
    // The worksheet's XML read so far, as a share of the file.
    const std::uint64_t total = reader_.totalBytes();
    if (total == 0)
        return 0;
    // Scales to the file's size, in floating point because an integer quotient would be 0 until
    // the end: 500 of 2000 XML bytes in a 400-byte file gives 100.
    return static_cast<unsigned long long>(static_cast<double>(reader_.bytesRead()) /
                                           static_cast<double>(total) *
                                           static_cast<double>(fileBytes_));
}

}  // namespace quenwell::cli
