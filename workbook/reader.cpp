/*
 * Reads a workbook as a stream of CSV records, unpacking its zip archive with libzip. Open checks
 * that the archive has a part that marks the format asked for, then lets a FormatReader find the
 * worksheet. Next hands out finished rows and, when there are none, has the format pump more of
 * the worksheet into the shared Rows queue. The first error met on the way is kept there and
 * reaches the caller after the rows made before it. Open has to come first, since it makes the
 * Impl that the other calls use.
 */
#include "workbook/reader.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "workbook/parts.h"

namespace quenwell::workbook {
namespace detail {
namespace {

std::string ZipMessage(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return "it is not a zip archive";
    case ZIP_ER_INCONS: return "its zip archive is damaged (inconsistent)";
    case ZIP_ER_CRC: return "its zip archive is damaged (a checksum does not match)";
    case ZIP_ER_MEMORY: return "out of memory for its zip archive";
    case ZIP_ER_READ: return "it cannot be read";
    case ZIP_ER_EOF: return "its zip archive ends early";
    case ZIP_ER_COMPNOTSUPP: return "it is compressed in a way that is not read";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD: return "it is encrypted";
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // The text of zip_error_strerror belongs to `error`, so it is copied before zip_error_fini
        // frees it.
        std::string text = std::string("its zip archive cannot be read: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        return text;
    }
    }
}

std::string MiB(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

Archive::~Archive()
{
    if (zip_)
        zip_discard(zip_);
}

std::string Archive::Open(int fd)
{
    // A duplicate is opened so that closing the stream leaves the caller's descriptor open. The
    // two share one file offset, so reading the archive moves the caller's position.
    const int own = dup(fd);
    FILE* file = own >= 0 ? fdopen(own, "rb") : nullptr;
    if (!file) {
        if (own >= 0)
            close(own);
        return std::string("it cannot be read: ") + std::strerror(errno);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::fclose(file);
        const std::string message = ZipMessage(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return message;
    }
    // On success the archive takes over the source, which zip_discard later frees along with it;
    // on failure the source is still to be freed here.
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip_) {
        zip_source_free(source);  // closes the file
        const std::string message = ZipMessage(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return message;
    }
    zip_error_fini(&error);
    return {};
}

std::string Archive::Open(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, and it makes no copy either: `bytes` has to stay
    // alive and unchanged as long as the archive is read, up to the last Next.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source)
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip_) {
        if (source)
            zip_source_free(source);
        const std::string message = ZipMessage(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return message;
    }
    zip_error_fini(&error);
    return {};
}

bool Archive::Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

Archive::Part::~Part()
{
    if (file_)
        zip_fclose(file_);
}

// Judges the part by its directory entry before opening it, so one declared larger than `cap` is
// refused with nothing inflated. `part` has to be a fresh one, as file_ is set without a look at
// what it held.
std::string Archive::OpenPart(const std::string& name, std::uint64_t cap, Part& part) const
{
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    if (index < 0)
        return "it has no part " + name;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return "its part " + name + " cannot be read";
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return "its part " + name + " is encrypted";
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0))
        return "its part " + name + " is compressed in a way that is not read";
    if (stat.size > cap)
        return "its part " + name + " would inflate to " + std::to_string(stat.size) +
               " bytes, more than the " + MiB(cap) + " read of it";
    part.file_ = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!part.file_)
        return "its part " + name + " cannot be read: " + ZipMessage(zip_error_code_zip(zip_get_error(zip_)));
    part.name_ = name;
    part.size_ = stat.size;
    part.read_ = 0;
    return {};
}

std::optional<std::size_t> Archive::Part::Read(char* into, std::size_t size)
{
    // One byte more than the declared size is asked for at the end, so that
    // a part that inflates to more than it says is caught.
    const std::uint64_t left = size_ - read_ + 1;
    // For a part of 10 bytes and a buffer of 4, the reads ask for 4, 4 and 3 and get 4, 4 and 2;
    // the next asks for 1 and gets 0, the end. With an 11th byte the third read gets 3, and 11 >
    // 10 fails.
    const zip_int64_t n = zip_fread(file_, into, left < size ? left : size);
    if (n < 0) {
        message_ = "its part " + name_ + " is damaged: " +
                   ZipMessage(zip_error_code_zip(zip_file_get_error(file_)));
        return std::nullopt;
    }
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > size_) {
        message_ = "its part " + name_ + " inflates to more than the " + std::to_string(size_) +
                   " bytes it declares";
        return std::nullopt;
    }
    return static_cast<std::size_t>(n);
}

Piece ParseNextPiece(Archive::Part& part, std::vector<char>& buffer, XmlParser& parser,
                     std::string_view what, std::string& message)
{
    const std::optional<std::size_t> n = part.Read(buffer.data(), buffer.size());
    if (!n) {
        message = part.message();
        return Piece::Failed;
    }
    // An empty read is parsed too, as the last piece, so that a document that breaks off is
    // noticed. Parse also returns false when a handler has what it wanted; finished() tells that
    // from a failure, and `message` is then left alone.
    if (!parser.Parse(std::string_view(buffer.data(), *n), *n == 0)) {
        if (parser.finished())
            return Piece::Finished;
        message = std::string(what) + " holds " + parser.message();
        return Piece::Failed;
    }
    return *n == 0 ? Piece::End : Piece::More;
}

std::string Archive::ParsePart(const std::string& name, std::uint64_t cap, XmlParser& parser) const
{
    Part part;
    if (std::string failed = OpenPart(name, cap, part); !failed.empty())
        return failed;
    std::vector<char> piece(kPieceBytes);
    std::string failed;
    Piece parsed = Piece::More;
    // Only Failed writes `failed`, so a handler that finished early counts as success.
    while (parsed == Piece::More)
        parsed = ParseNextPiece(part, piece, parser, "its part " + name, failed);
    return failed;
}

std::optional<std::string> Archive::ReadSmall(const std::string& name, std::uint64_t cap) const
{
    Part part;
    if (!OpenPart(name, cap, part).empty())
        return std::nullopt;
    // The byte of room beyond the declared size keeps the buffer from filling up, so a read of 0
    // can only mean the end. A mimetype of 46 bytes gets 47: once 46 are in, the next read asks
    // for 1 and gets 0.
    std::string text(static_cast<std::size_t>(part.size()) + 1, '\0');
    std::size_t at = 0;
    while (true) {
        const std::optional<std::size_t> n = part.Read(text.data() + at, text.size() - at);
        if (!n)
            return std::nullopt;
        if (*n == 0)
            break;
        at += *n;
    }
    text.resize(at);
    return text;
}

std::string ColumnLetters(long column)
{
    std::string letters;
    // Column letters have no zero, hence c - 1 in both places. Column 25 starts at c = 26, gives
    // 'Z' and ends, as 25 / 26 is 0. Column 26 starts at 27, gives 'A', then c = 1 puts another
    // 'A' before it: "AA".
    for (long c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters;
}

void Rows::Begin(long number)
{
    number_ = number;
    building_.Clear();
    width_ = 0;
}

bool Rows::Fail(std::string message, long row)
{
    // The first error stays, since stopping the parser because of it brings a second failure that
    // would hide the cause.
    if (!error_)
        error_ = Error{std::move(message), row};
    return false;
}

bool Rows::Cell(long column, std::string_view text, long repeat)
{
    // Empty cells leave width_ as it is, and the next cell with text fills the gap: after column
    // 0, text in column 3 first appends two empty cells.
    if (text.empty() || error_)
        return !error_;
    if (column < width_)
        return Fail("cell " + ColumnLetters(column) + std::to_string(number_) +
                        " comes after a cell to its right",
                    number_);
    // Tested before anything is appended, so a huge repeat costs nothing. With 100 columns, column
    // 98 takes 2 cells (98 + 2 = 100) but not 3.
    if (column + repeat > limits_.columns)
        return Fail("row " + std::to_string(number_) + " has cells past column " +
                        ColumnLetters(limits_.columns - 1) + ", the last a worksheet has",
                    number_);
    for (; width_ < column; ++width_)
        building_.Append({});
    for (long i = 0; i < repeat; ++i, ++width_) {
        building_.Append(text);
        if (building_.bytes() > limits_.recordBytes)
            return Fail("row " + std::to_string(number_) + " is longer than " +
                            std::to_string(limits_.recordBytes >> 20) + " MiB",
                        number_);
    }
    return true;
}

bool Rows::End(long repeat)
{
    if (error_)
        return false;
    // Comes ahead of the limit test, so a long run of blank rows past the worksheet's last row is
    // no error.
    if (width_ == 0)
        return true;  // nothing in it: no record, as a blank line
    // The last row it stands for is number_ + repeat - 1: with 1000 rows, row 998 may be repeated
    // 3 times, row 999 may not.
    if (number_ < 1 || number_ > limits_.rows - repeat + 1)
        return Fail("the worksheet has rows past row " + std::to_string(limits_.rows) +
                        ", the last a worksheet has",
                    number_ < 1 ? 0 : limits_.rows);
    // As wide as the header, as a CSV export of the worksheet is: a row
    // whose last cells are empty still has them.
    if (headerWidth_ < 0)
        headerWidth_ = width_;
    // Under a header of 5 cells a row of 3 gains two empty ones; a row longer than the header
    // keeps all its cells.
    for (; width_ < headerWidth_; ++width_)
        building_.Append({});
    building_.SetLine(number_);
    ready_.push_back(Ready{std::move(building_), repeat});
    building_ = csv::Record();
    width_ = 0;
    return true;
}

void Rows::Take(csv::Record& record)
{
    Ready& next = ready_.front();
    if (next.repeat == 1) {
        record = std::move(next.record);
        ready_.pop_front();
        return;
    }
    record = next.record;
    next.record.SetLine(next.record.line() + 1);
    --next.repeat;
}

}  // namespace detail

std::optional<Format> FormatOfName(std::string_view path)
{
    const auto endsWith = [&](std::string_view suffix) {
        if (path.size() < suffix.size())
            return false;
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            const char c = path[path.size() - suffix.size() + i];
            // Only the path's letters are lowered, so a suffix given here has to be in small
            // letters; "Q1.XLSX" then matches ".xlsx".
            if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i])
                return false;
        }
        return true;
    };
    if (endsWith(".xlsx"))
        return Format::kXlsx;
    if (endsWith(".ods"))
        return Format::kOds;
    return std::nullopt;
}

const char* FormatName(Format format)
{
    return format == Format::kXlsx ? "an .xlsx workbook" : "an .ods spreadsheet";
}

Content ContentOf(std::string_view firstBytes)
{
    // substr takes what there is, so input shorter than a signature, or empty, does not match it.
    if (firstBytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) ||
        firstBytes.substr(0, 4) == std::string_view("PK\x05\x06", 4))
        return Content::kZip;
    if (firstBytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Content::kCompoundFile;
    return Content::kOther;
}

struct Reader::Impl {
    // Rows keeps a reference, so it is given the member `limits` and not `l`, which need not
    // outlive the call; `limits` is declared before `rows` and so is ready by then.
    explicit Impl(const Limits& l) : limits(l), rows(limits) {}
    Limits limits;
    detail::Archive archive;
    detail::Rows rows;
    // Declared after archive and rows, to which the .ods reader holds references, so it is
    // destroyed before them.
    std::unique_ptr<detail::FormatReader> format;
    Error error;
    bool failed = false, ended = false;
    std::string noName;
    std::vector<std::string> noNames;

    bool Fail(Error e)
    {
        error = std::move(e);
        failed = true;
        return false;
    }

    bool Start(std::string opened, Format f, std::string_view worksheet, bool decimalComma)
    {
        if (!opened.empty())
            return Fail({opened, 0});
        // An archive of the other format, or of neither, says so.
        const bool xlsx = archive.Has("[Content_Types].xml");
        const bool ods = archive.Has("content.xml");
        if (f == Format::kXlsx && !xlsx)
            return Fail({ods ? "it is an OpenDocument spreadsheet: name it .ods"
                             : "it is a zip archive but not an .xlsx workbook",
                         0});
        if (f == Format::kOds && !ods)
            return Fail({xlsx ? "it is an .xlsx workbook: name it .xlsx"
                              : "it is a zip archive but not an OpenDocument spreadsheet",
                         0});
        Error e;
        format = f == Format::kXlsx ? detail::MakeXlsx(archive, rows, limits, decimalComma, e)
                                    : detail::MakeOds(archive, rows, limits, decimalComma, e);
        if (!format)
            return Fail(e);
        if (!format->Start(worksheet)) {
            // A format leaves its error in rows; the general message is for a Start that failed
            // without one.
            if (rows.error())
                return Fail(*rows.error());
            return Fail({"it cannot be read", 0});
        }
        return true;
    }
};

Reader::Reader() = default;
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

bool Reader::Open(int fd, Format format, std::string_view worksheet, bool decimalComma,
                  const Limits& limits)
{
    impl_ = std::make_unique<Impl>(limits);
    return impl_->Start(impl_->archive.Open(fd), format, worksheet, decimalComma);
}

bool Reader::Open(std::string_view bytes, Format format, std::string_view worksheet, bool decimalComma,
                  const Limits& limits)
{
    impl_ = std::make_unique<Impl>(limits);
    return impl_->Start(impl_->archive.Open(bytes), format, worksheet, decimalComma);
}

Reader::Step Reader::Next(csv::Record& record)
{
    Impl& s = *impl_;
    // The order of the tests matters: queued rows go out before an error, and the error is looked
    // at before `ended`, as Pump returns false for both. It loops because a piece may complete no
    // row, as when one row spans several pieces.
    while (true) {
        if (s.failed)
            return Step::kError;
        if (!s.rows.empty()) {
            s.rows.Take(record);
            return Step::kRecord;
        }
        if (s.rows.error()) {
            s.Fail(*s.rows.error());
            return Step::kError;
        }
        if (s.ended)
            return Step::kEnd;
        if (!s.format->Pump())
            s.ended = true;
    }
}

const Error& Reader::error() const { return impl_->error; }
const std::string& Reader::worksheetName() const
{
    // The result is a reference, so an empty member of Impl stands in when no format was made, as
    // after an archive that did not open.
    return impl_->format ? impl_->format->worksheetName() : impl_->noName;
}
const std::vector<std::string>& Reader::worksheetNames() const
{
    return impl_->format ? impl_->format->worksheetNames() : impl_->noNames;
}
std::uint64_t Reader::bytesRead() const { return impl_->format ? impl_->format->bytesRead() : 0; }
std::uint64_t Reader::totalBytes() const { return impl_->format ? impl_->format->totalBytes() : 0; }

}  // namespace quenwell::workbook
