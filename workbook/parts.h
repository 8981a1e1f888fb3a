// The reader's parts that both formats share: the archive (libzip), a part
// read piece by piece under its caps, and the rows as they are made.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/record.h"
#include "workbook/reader.h"
#include "workbook/xml.h"

struct zip;
struct zip_file;

namespace quenwell::workbook::detail {

class Archive {
public:
    Archive() = default;
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    /// An empty message when it opened.
    std::string Open(int fd);
    std::string Open(std::string_view bytes);
    bool Has(const std::string& name) const;

    /// One part, inflated piece by piece: never more than its declared
    /// size, which must be within `cap`.
    class Part {
    public:
        ~Part();
        /// Up to `size` bytes; 0 at the end; nothing on an error (message()).
        std::optional<std::size_t> Read(char* into, std::size_t size);
        std::uint64_t size() const { return size_; }
        std::uint64_t read() const { return read_; }
        const std::string& message() const { return message_; }

    private:
        friend class Archive;
        zip_file* file_ = nullptr;
        std::string name_;
        std::uint64_t size_ = 0, read_ = 0;
        std::string message_;
    };
    /// Opens part `name`; the message when it cannot.
    std::string OpenPart(const std::string& name, std::uint64_t cap, Part& part) const;

    /// Reads part `name` whole into the parser; the message when it fails.
    std::string ParsePart(const std::string& name, std::uint64_t cap, XmlParser& parser) const;
    /// Reads part `name` whole as text (small parts: mimetype).
    std::optional<std::string> ReadSmall(const std::string& name, std::uint64_t cap) const;

private:
    zip* zip_ = nullptr;
};

/// What reading and parsing one piece of a part came to.
enum class Piece {
    More,      ///< parsed; the part goes on
    End,       ///< the part's last piece parsed
    Finished,  ///< a handler had what it wanted (XmlParser::Finish)
    Failed,    ///< the read or the parser failed, or a handler stopped it
};

/// Reads the next piece of `part` into `buffer` and parses it. On Failed,
/// `message` is the read's message, or `what` + " holds " + the parser's.
Piece ParseNextPiece(Archive::Part& part, std::vector<char>& buffer, XmlParser& parser,
                     std::string_view what, std::string& message);

/// Rows as the formats make them, taken out by Reader::Next.
class Rows {
public:
    explicit Rows(const Limits& limits) : limits_(limits) {}

    /// A row begins at `number` (1-based).
    void Begin(long number);
    /// Its cell at `column` (0-based), `repeat` times; empty cells need not
    /// be told. False with error() when the row can take no more.
    bool Cell(long column, std::string_view text, long repeat = 1);
    /// The row ends, and stands for `repeat` rows (an .ods row repeated);
    /// false with error() past the last row.
    bool End(long repeat = 1);
    /// The row being made, for a format that numbers its rows itself.
    long number() const { return number_; }

    bool empty() const { return ready_.empty(); }
    /// Moves the next row into `record`.
    void Take(csv::Record& record);
    /// The first error; rows made before it are taken first.
    const std::optional<Error>& error() const { return error_; }
    bool Fail(std::string message, long row);

private:
    struct Ready {
        csv::Record record;
        long repeat;
    };
    const Limits& limits_;
    std::deque<Ready> ready_;
    csv::Record building_;
    long number_ = 0;
    long width_ = 0;  // cells in building_
    long headerWidth_ = -1;  // cells of the first record, the header; -1 before it
    std::optional<Error> error_;
};

/// A format's reading: Start reads what comes before the rows and finds
/// the worksheet; Pump reads the next piece of it into rows, false at its
/// end or on an error (rows.error()).
class FormatReader {
public:
    virtual ~FormatReader() = default;
    virtual bool Start(std::string_view worksheet) = 0;
    virtual bool Pump() = 0;
    virtual const std::string& worksheetName() const = 0;
    virtual const std::vector<std::string>& worksheetNames() const = 0;
    virtual std::uint64_t bytesRead() const = 0;
    virtual std::uint64_t totalBytes() const = 0;
};

/// The text of a cell, capped at the record limit as it grows.
class CellText {
public:
    explicit CellText(std::size_t cap) : cap_(cap) {}
    void Clear() { text_.clear(); }
    /// False when it would grow past its cap.
    bool Append(std::string_view more)
    {
        if (text_.size() + more.size() > cap_)
            return false;
        text_.append(more);
        return true;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::size_t cap_;
};

/// Bytes of a worksheet part parsed at a time.
inline constexpr std::size_t kPieceBytes = 1 << 16;

std::unique_ptr<FormatReader> MakeXlsx(const Archive& archive, Rows& rows, const Limits& limits,
                                       bool decimalComma, Error& error);
std::unique_ptr<FormatReader> MakeOds(const Archive& archive, Rows& rows, const Limits& limits,
                                      bool decimalComma, Error& error);

/// "A1"-style column letters of a 0-based column, for messages.
std::string ColumnLetters(long column);

}  // namespace quenwell::workbook::detail
