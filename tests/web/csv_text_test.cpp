// The page's CSV reader against the batch tool's (libcsv): the same records,
// lines and errors on random tables made of the characters that matter.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/csv_reader.h"
#include "web/engine/csv_text.h"

namespace {

using quenwell::table::Record;

// Puts the same bytes through both CSV readers and compares everything they report as one Reading.
// ReadWithBatch goes through a temporary file, because that reader takes a file descriptor, while
// ReadWithPage reads from memory. Both leave delimiter, bom and crlf at their defaults when the
// start of the table cannot be read, so the two results stay comparable. One test feeds random
// small tables, the other long fields and records around the size limits.
struct Reading {
    std::vector<std::pair<long, std::vector<std::string>>> records;
    std::string error;
    // Stays 0 without an error in the batch reading, so the page's errorLine() must also give 0
    // then.
    long errorLine = 0;
    char delimiter = 0;
    bool bom = false, crlf = false;
    // A field added to Reading must be added here too, or a difference in it would go unnoticed.
    bool operator==(const Reading& o) const
    {
        return records == o.records && error == o.error && errorLine == o.errorLine &&
               delimiter == o.delimiter && bom == o.bom && crlf == o.crlf;
    }
};

// Copies the cells out, because the callers hand the same Record to Next again for the following
// row.
std::vector<std::string> Cells(const Record& r)
{
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < r.size(); ++i)
        cells.emplace_back(r[i]);
    return cells;
}

Reading ReadWithBatch(const std::string& text, char delimiter)
{
    // A writable array, since mkstemp replaces the X's in place with the name it made; unlink
    // needs that name later.
    char name[] = "/tmp/quenwell-csv-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Writing left the offset at the end of the file, where the reader would find nothing.
    lseek(fd, 0, SEEK_SET);
    Reading out;
    {
        quenwell::cli::CsvReader reader(fd);
        const auto opened = reader.Open(delimiter);
        if (opened) {
            out.delimiter = reader.delimiter();
            out.bom = reader.hadByteOrderMark();
            out.crlf = reader.crlf();
        } else {
            out.error = opened.error().message;
            out.errorLine = opened.error().line;
        }
        Record r;
        // opened does not change in the loop: it only skips reading after a failed Open. The exits
        // are the breaks, one for an error and one for the end of input. Records read before an
        // error are kept and compared.
        while (opened) {
            const auto next = reader.Next(r);
            if (!next) {
                out.error = next.error().message;
                out.errorLine = next.error().line;
                break;
            }
            if (!*next)
                break;
            out.records.emplace_back(r.line(), Cells(r));
        }
    }
    close(fd);
    unlink(name);
    return out;
}

Reading ReadWithPage(const std::string& text, char delimiter)
{
    quenwell::web::CsvText reader(text, delimiter);
    Reading out;
    // The constructor has already read the start, so an error can be present before the first
    // Next.
    if (reader.error().empty()) {  // the start could be read
        out.delimiter = reader.delimiter();
        out.bom = reader.hadByteOrderMark();
        out.crlf = reader.crlf();
    }
    Record r;
    while (reader.Next(r))
        out.records.emplace_back(r.line(), Cells(r));
    // Next returns false at the end and on an error alike; only the error text tells them apart,
    // so it is read after the loop.
    out.error = reader.error();
    out.errorLine = reader.errorLine();
    return out;
}

TEST(CsvText, SameRecordsLinesAndErrorsAsTheBatchReader)
{
    // Mostly plain text, with every character the syntax cares about.
    static const std::string kPieces[] = {"a", "bc", "-30.5", " ", ",", ",", ";", "\t", "\"",
                                          "\"\"", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "x\"y",
                                          ",,\n", std::string(1, '\0')};
    // The xorshift state must not be 0, or every draw would be 0. The fixed start gives the same
    // tables on each run.
    std::uint64_t s = 0x2545F4914F6CDD1Dull;
    auto next = [&s](unsigned n) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<unsigned>(s % n);
    };
    int errors = 0;
    for (int t = 0; t < 3000; ++t) {
        static const char* const kStarts[] = {"", "", "", "", "\xEF\xBB\xBF", "\xFF\xFE", ",;\n"};
        std::string text = kStarts[next(7)];
        for (unsigned k = next(40); k > 0; --k)
            text += kPieces[next(sizeof kPieces / sizeof *kPieces)];
        // Half of the draws pass 0 instead of a delimiter, so the delimiter each reader reports is
        // compared as well.
        const char delimiter = "\0\0\0,;\t"[next(6)];
        const Reading batch = ReadWithBatch(text, delimiter);
        errors += !batch.error.empty();
        ASSERT_EQ(ReadWithPage(text, delimiter), batch) << "table: " << testing::PrintToString(text);
    }
    EXPECT_GT(errors, 100) << "the tables should hit the errors often";
}

TEST(CsvText, FieldAndRecordLimitsAtTheSameBytesAsTheBatchReader)
{
    // The limits come from the page's constants, and neighbouring lengths sit on either side of a
    // bound: capacity - 2 letters plus two quotes make exactly capacity bytes, capacity - 1 make
    // one more. In the CRLF case 4 + 65531 bytes come first, so '\r' is the last byte of the first
    // 65536 and '\n' begins the next block.
    const std::size_t capacity = quenwell::web::CsvText::kFieldCapacity;
    const std::size_t record = quenwell::web::CsvText::kMaxRecordBytes;
    for (const std::string& text : {
             "a,b\n\"" + std::string(capacity - 2, 'q') + "\"\n",
             "a,b\n\"" + std::string(capacity - 1, 'q') + "\"\n",
             "a,b\n" + std::string(capacity, 'q') + ",x\n",
             "a,b\n" + std::string(record - 8, 'q') + "\n",
             "a,b\n" + std::string(record - 7, 'q') + "\n",
             "a,b\n" + std::string(record / 2, 'q') + "," + std::string(record / 2, 'r'),
             // a CRLF split between two of the batch tool's reads
             "a,b\n" + std::string((1 << 16) - 5, 'q') + "\r\nx,y\n",
             // the record limit met inside a quoted field, in a later read
             "a,b\nx,\"" + std::string(record, 'q') + "\"\n",
             "a,b\n\"x\n" + std::string(record, 'q') + "\"\n",
         }) {
        const Reading batch = ReadWithBatch(text, 0);
        const Reading page = ReadWithPage(text, 0);
        EXPECT_EQ(page, batch) << "batch: " << batch.error << " at " << batch.errorLine
                               << "; page: " << page.error << " at " << page.errorLine;
    }
}

}  // namespace
