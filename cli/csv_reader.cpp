#include "cli/csv_reader.h"

#include <csv.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "table/dialect.h"

namespace quenwell::cli {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

// libcsv grows its field buffer through this; refusing keeps one endless
// field (an unclosed quote) from taking all memory.
void* LimitedRealloc(void* block, std::size_t size)
{
    if (size > CsvReader::kMaxRecordBytes + kChunkBytes)
        return nullptr;
    return std::realloc(block, size);
}

// Unquoted blanks are data: the passed-through columns keep them.
int NeverSpace(unsigned char) { return 0; }

}  // namespace

CsvReader::CsvReader(int fd)
    : fd_(fd), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), parser_(new csv_parser),
      buffer_(kChunkBytes)
{
    csv_init(parser_, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(parser_, NeverSpace);
    csv_set_realloc_func(parser_, LimitedRealloc);
}

CsvReader::~CsvReader()
{
    csv_free(parser_);
    delete parser_;
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void CsvReader::Interrupt()
{
    interrupted_ = true;
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

// Returns true when read may go ahead: the input has something (or its end,
// or an error, for read to report). Before it waits, the before-wait hook
// runs; returns false when the hook says stop or Interrupt was called.
bool CsvReader::WaitForInput()
{
    if (!beforeWait_)
        return true;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    // Without an eventfd (descriptors used up), Interrupt is seen within
    // 100 ms instead of at once.
    const int wait = wakeFd_ >= 0 ? -1 : 100;
    int timeout = 0;  // first a look without waiting
    while (!interrupted_) {
        const int n = poll(fds, count, timeout);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true;  // cannot wait; read says what is wrong
        if (n > 0)
            return !(count == 2 && fds[1].revents != 0);
        if (timeout == 0 && !beforeWait_())
            return false;
        timeout = wait;
    }
    return false;
}

void CsvReader::Fail(std::string message)
{
    if (error_.message.empty())
        error_ = Error{std::move(message), line_};
}

bool CsvReader::Fill()
{
    pos_ = 0;
    end_ = 0;
    while (true) {
        if (!WaitForInput()) {
            Fail("reading stopped");
            return false;
        }
        const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            bytesRead_ += static_cast<unsigned long long>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return true;
        }
        if (errno != EINTR) {
            Fail(std::string("cannot read: ") + std::strerror(errno));
            return false;
        }
    }
}

namespace {

// Where the first line that holds more than delimiters begins, and how many
// lines come before it; nullopt while the text ends before such a line is
// seen whole. Any of the delimiters counts, as the one in use is not known
// yet.
struct Start {
    std::size_t offset = 0;
    long lines = 0;
};
std::optional<Start> FirstTableLine(std::string_view text, bool atEnd)
{
    Start start;
    std::size_t i = 0;
    while (true) {
        std::size_t j = i;
        while (j < text.size() && (text[j] == ',' || text[j] == ';' || text[j] == '\t'))
            ++j;
        if (j == text.size())
            return atEnd ? std::optional<Start>(Start{j, start.lines}) : std::nullopt;
        if (text[j] != '\n' && text[j] != '\r')
            return start;
        // A blank line: its line end, CRLF being one, may not be whole yet.
        if (text[j] == '\r' && j + 1 == text.size() && !atEnd)
            return std::nullopt;
        i = j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1);
        start.offset = i;
        ++start.lines;
    }
}

// Whether `text` holds a whole record: a line end outside quotes.
bool HasWholeRecord(std::string_view text)
{
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            return true;
    }
    return false;
}

}  // namespace

Status CsvReader::Open(char delimiter)
{
    // Gather the blank lines before the header and the whole header record
    // (or a full buffer), so that the mark and the delimiter are seen as in
    // a file however a pipe hands the bytes over.
    std::size_t have = 0;
    std::optional<Start> start;
    while (have < buffer_.size()) {
        const ssize_t n = read(fd_, buffer_.data() + have, buffer_.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(std::string("cannot read: ") + std::strerror(errno));
            return Failure();
        }
        if (n == 0) {
            eof_ = true;
            break;
        }
        have += static_cast<std::size_t>(n);
        bytesRead_ += static_cast<unsigned long long>(n);
        const std::size_t mark =
            have >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
        const std::string_view text(buffer_.data() + mark, have - mark);
        if (have < 3 && std::string_view("\xEF\xBB\xBF").substr(0, have) == text)
            continue;  // maybe the start of a mark
        start = FirstTableLine(text, false);
        if (start && HasWholeRecord(text.substr(start->offset)))
            break;
    }
    end_ = have;
    // UTF-16 (what some spreadsheets call "Unicode text") has a mark FF FE
    // or FE FF, or a zero byte beside every ASCII letter.
    const std::string_view head(buffer_.data(), std::min<std::size_t>(have, 256));
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF" ||
        head.find('\0') != std::string_view::npos) {
        Fail("the input is not UTF-8 text (it looks like UTF-16, \"Unicode text\"); save the "
             "table as CSV in UTF-8 and try again");
        return Failure();
    }
    if (have >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
        bom_ = true;
        pos_ = 3;
    }
    // Blank lines before the header are passed over here, not fed to the
    // parser: with the delimiter not yet known, ",," is no record.
    start = FirstTableLine(std::string_view(buffer_.data() + pos_, end_ - pos_), true);
    pos_ += start->offset;
    line_ += start->lines;
    delimiter_ = delimiter != 0 ? delimiter
                                : table::DetectDelimiter(std::string_view(buffer_.data() + pos_, end_ - pos_));
    csv_set_delim(parser_, static_cast<unsigned char>(delimiter_));
    const char* firstBreak = static_cast<const char*>(
        std::memchr(buffer_.data() + pos_, '\n', end_ - pos_));
    crlf_ = firstBreak != nullptr && firstBreak > buffer_.data() + pos_ && firstBreak[-1] == '\r';
    return Ok();
}

void CsvReader::OnField(void* data, std::size_t size, void* self)
{
    CsvReader& r = *static_cast<CsvReader*>(self);
    Record& rec = *r.record_;
    if (r.tooLong_)
        return;
    if (rec.bytes() + size + sizeof(std::size_t) > kMaxRecordBytes) {
        r.tooLong_ = true;
        return;
    }
    rec.Append(std::string_view(size > 0 ? static_cast<const char*>(data) : "", size));
}

void CsvReader::OnRecordEnd(int, void* self)
{
    CsvReader& r = *static_cast<CsvReader*>(self);
    r.record_->SetLine(r.recordLine_);
    r.recordDone_ = true;
}

namespace {

const std::string kMaxRecordText = std::to_string(CsvReader::kMaxRecordBytes >> 20) + " MiB";

bool IsBlankRecord(const Record& record)
{
    for (std::size_t i = 0; i < record.size(); ++i)
        if (!record[i].empty())
            return false;
    return true;
}

}  // namespace

// Inside a quoted field: libcsv's state FIELD_BEGUN with the field quoted
// (its public struct; 2 is FIELD_BEGUN).
bool CsvReader::InQuotedField() const { return parser_->pstate == 2 && parser_->quoted != 0; }

Result<bool> CsvReader::Next(Record& record)
{
    if (!error_.message.empty())
        return Failure();
    if (finished_)
        return false;
    record_ = &record;
    record.Clear();
    recordDone_ = false;

    while (!recordDone_ || IsBlankRecord(record)) {
        if (recordDone_) {
            // Only delimiters (",,", as spreadsheets write at the end of an
            // export): a blank line, as an empty one is.
            record.Clear();
            recordDone_ = false;
        }
        if (pos_ == end_) {
            if (eof_) {
                finished_ = true;
                if (csv_fini(parser_, OnField, OnRecordEnd, this) != 0) {
                    line_ = InQuotedField() ? quoteLine_ : recordLine_;
                    Fail("a quote opened on this line is not closed before the end of the input");
                    return Failure();
                }
                // The last record, without a line break, ends here: the
                // same limit as for every other record.
                if (tooLong_) {
                    line_ = recordLine_;
                    Fail("a record longer than " + kMaxRecordText + " (the longest record read)");
                    return Failure();
                }
                break;
            }
            if (!Fill())
                return Failure();
            continue;
        }

        // Feed one line (up to and with its line end), so that a record's
        // end is seen while line_ still names the line it ends on.
        const char* b = buffer_.data();
        std::size_t i = pos_;
        bool lineEnds = false;
        if (pendingCR_ && b[i] == '\n') {
            ++i;  // the LF of a CRLF split across two reads: same line end
        } else {
            while (i < end_ && b[i] != '\n' && b[i] != '\r')
                ++i;
            if (i < end_) {
                lineEnds = true;
                ++i;
                if (b[i - 1] == '\r' && i < end_ && b[i] == '\n')
                    ++i;
            }
        }
        pendingCR_ = lineEnds && b[i - 1] == '\r';
        const std::size_t size = i - pos_;
        // A line fed while the parser is between records begins the next
        // record (a blank line only until the next line is fed). The parser
        // state is part of libcsv's public struct; 0 is "row not begun".
        if (parser_->pstate == 0)
            recordLine_ = line_;
        const bool wasQuoted = InQuotedField();
        if (csv_parse(parser_, b + pos_, size, OnField, OnRecordEnd, this) != size) {
            if (csv_error(parser_) == CSV_EPARSE) {
                Fail("malformed quoting: a quote inside an unquoted field, or text after a "
                     "closing quote");
            } else {
                line_ = wasQuoted ? quoteLine_ : line_;
                Fail((wasQuoted ? "a quote opened on this line is not closed within "
                                : "a field is longer than ") +
                     kMaxRecordText + " (the longest record read)");
            }
            return Failure();
        }
        if (!wasQuoted && InQuotedField())
            quoteLine_ = line_;
        pos_ = i;
        if (tooLong_) {
            line_ = recordLine_;
            Fail("a record longer than " + kMaxRecordText +
                 " (the longest record read)" +
                 (InQuotedField() ? "; a quote opened on line " + std::to_string(quoteLine_) +
                                        " is not closed"
                                  : std::string()));
            return Failure();
        }
        if (lineEnds)
            ++line_;
    }
    return recordDone_ && !IsBlankRecord(record);
}

}  // namespace quenwell::cli
