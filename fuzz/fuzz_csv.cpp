// The CSV parser (csv/parser.h) on any bytes, against two references:
//   - itself fed in pieces: the same bytes cut at other places (pieces of 1
//     to 7 bytes and of up to 300 in turn, chosen by the option byte) give
//     the same records, lines and error, the same delimiter, mark and line
//     end;
//   - libcsv, an independent reader (strict, blanks kept), on the body after
//     the mark and the blank lines before the header: the same records but
//     those of empty cells only, and an error exactly when libcsv has one.
// The writer is checked too: every record written back (csv/writer.h) and
// read again gives the same cells.
// libcsv is only this target's; no program links it.
#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/parser.h"
#include "csv/writer.h"
#include "fuzz/fuzz_check.h"

namespace {

using quenwell::csv::ErrorKind;
using quenwell::csv::Parser;
using quenwell::csv::Record;
using quenwell::fuzz::Check;
using Cells = std::vector<std::string>;

// [0] bits 0-1: the delimiter: found, comma, semicolon, tab
// [1] the seed of the cuts
constexpr std::size_t kOptionBytes = 2;

struct Reading {
    std::vector<Cells> records;
    std::vector<long> lines;
    ErrorKind error = ErrorKind::kNone;
    long errorLine = 0;
    bool started = false;
    char delimiter = 0;
    bool bom = false, crlf = false;

    bool operator==(const Reading& o) const
    {
        return records == o.records && lines == o.lines && error == o.error &&
               errorLine == o.errorLine && started == o.started && delimiter == o.delimiter &&
               bom == o.bom && crlf == o.crlf;
    }
};

// Reads `text` fed in pieces of the given sizes (cycled; 0: all at once).
Reading Read(std::string_view text, char delimiter, const std::vector<std::size_t>& pieces)
{
    Parser parser(delimiter);
    Reading r;
    Record record;
    std::size_t at = 0, k = 0;
    while (true) {
        const Parser::Step step = parser.Next(record);
        if (step == Parser::Step::kNeedInput) {
            if (at == text.size()) {
                parser.Finish();
                continue;
            }
            std::size_t n = pieces.empty() ? text.size() : pieces[k++ % pieces.size()];
            n = std::min(n == 0 ? text.size() : n, text.size() - at);
            parser.Feed(text.substr(at, n));
            at += n;
            continue;
        }
        if (step != Parser::Step::kRecord) {
            r.error = parser.error().kind;
            r.errorLine = parser.error().line;
            Check((step == Parser::Step::kError) == (r.error != ErrorKind::kNone), "an error without its kind");
            break;
        }
        Cells cells;
        for (std::size_t i = 0; i < record.size(); ++i)
            cells.emplace_back(record[i]);
        Check(!r.lines.empty() ? record.line() > r.lines.back() : record.line() >= 1, "lines go back");
        r.records.push_back(std::move(cells));
        r.lines.push_back(record.line());
    }
    r.started = parser.started();
    if (r.started) {
        r.delimiter = parser.delimiter();
        r.bom = parser.hadByteOrderMark();
        r.crlf = parser.crlf();
    }
    return r;
}

struct Oracle {
    std::vector<Cells> records;
    Cells record;
    bool failed = false;
};

void OnField(void* data, std::size_t size, void* self)
{
    Oracle& o = *static_cast<Oracle*>(self);
    o.record.emplace_back(size > 0 ? static_cast<const char*>(data) : "", size);
}

void OnRecordEnd(int, void* self)
{
    Oracle& o = *static_cast<Oracle*>(self);
    bool blank = true;
    for (const std::string& c : o.record)
        blank = blank && c.empty();
    if (!blank)
        o.records.push_back(o.record);
    o.record.clear();
}

int NeverSpace(unsigned char) { return 0; }

// libcsv's reading of `body`.
Oracle ReadWithLibcsv(std::string_view body, char delimiter)
{
    Oracle o;
    csv_parser p;
    csv_init(&p, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&p, NeverSpace);
    csv_set_delim(&p, static_cast<unsigned char>(delimiter));
    if (csv_parse(&p, body.data(), body.size(), OnField, OnRecordEnd, &o) != body.size() ||
        csv_fini(&p, OnField, OnRecordEnd, &o) != 0)
        o.failed = true;
    csv_free(&p);
    return o;
}

// The body: after the mark and the lines of delimiters only (any of the
// three) before the header.
std::string_view Body(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (true) {
        std::size_t j = 0;
        while (j < text.size() && (text[j] == ',' || text[j] == ';' || text[j] == '\t'))
            ++j;
        if (j == text.size())
            return text.substr(j);
        if (text[j] != '\n' && text[j] != '\r')
            return text;
        text.remove_prefix(j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kOptionBytes)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + kOptionBytes, size - kOptionBytes);
    static constexpr char kDelimiters[] = {0, ',', ';', '\t'};
    const char given = kDelimiters[data[0] & 3];

    const Reading whole = Read(text, given, {});
    std::vector<std::size_t> cuts;
    for (std::uint32_t x = data[1] + 1u, i = 0; i < 7; ++i) {
        x = x * 1103515245u + 12345u;
        cuts.push_back(1 + (x >> 16) % (i % 2 == 0 ? 7 : 300));
    }
    Check(Read(text, given, cuts) == whole, "the cuts change the reading");

    if (!whole.started || whole.error == ErrorKind::kNotText || whole.error == ErrorKind::kUtf16)
        return 0;
    const Oracle o = ReadWithLibcsv(Body(text), whole.delimiter);
    const bool failed = whole.error != ErrorKind::kNone;
    Check(o.failed == failed, "libcsv and the parser disagree on an error");
    if (!failed)
        Check(o.records == whole.records, "libcsv read other records");

    // Written back and read again: the same cells.
    std::string written;
    for (const Cells& r : whole.records)
        quenwell::csv::AppendRecord(written, r, whole.delimiter, whole.crlf);
    Parser again = Parser::ForRows(whole.delimiter);
    again.Feed(written);
    again.Finish();
    Record record;
    for (const Cells& r : whole.records) {
        Check(again.Next(record) == Parser::Step::kRecord, "a written record is lost");
        Check(record.size() == r.size(), "a written record has another width");
        for (std::size_t i = 0; i < r.size(); ++i)
            Check(record[i] == r[i], "a written cell reads back otherwise");
    }
    return 0;
}
