// The CSV parser and writer. Every reading case is fed whole, cut in two at
// every position, and one byte at a time: the records, lines and errors must
// not depend on where the pieces end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "csv/parser.h"
#include "csv/writer.h"

namespace {

using quenwell::csv::ErrorKind;
using quenwell::csv::Parser;
using quenwell::csv::Record;

// What a reading gives, as one string: "line:cell|cell" per record, then
// "!kind@line" for an error, then the delimiter, the mark and CRLF as read.
std::string Read(const std::vector<std::string_view>& pieces, char delimiter = 0,
                 std::size_t limit = Parser::kMaxRecordBytes)
{
    // One parser and one record serve the whole reading. Each record's cells are copied into the
    // result before the next call to Next fills the same record again.
    Parser parser(delimiter, limit);
    Record record;
    std::string out;
    // Takes records until the parser stops giving them: true means it wants more input, false that
    // it reached the end or an error. After false, Next must not be asked again, or the end or
    // error could be reported twice.
    const auto drain = [&] {
        while (true) {
            switch (parser.Next(record)) {
            case Parser::Step::kRecord:
                out += std::to_string(record.line()) + ":";
                for (std::size_t i = 0; i < record.size(); ++i)
                    out += (i > 0 ? "|" : "") + std::string(record[i]);
                out += " ";
                continue;
            case Parser::Step::kNeedInput:
                return true;
            case Parser::Step::kEnd:
                return false;
            case Parser::Step::kError:
                out += "!" + std::to_string(static_cast<int>(parser.error().kind)) + "@" +
                       std::to_string(parser.error().line) + " ";
                return false;
            }
        }
    };
    // Once the end or an error has come, the remaining pieces are still fed but no longer drained.
    // So the result also shows that a late Feed does not change the error, the delimiter or the
    // flags.
    bool more = true;
    for (std::string_view piece : pieces) {
        parser.Feed(piece);
        if (more)
            more = drain();
    }
    // Only Finish tells the parser that a last line without a line end is complete, or that an
    // open quote will never close. The second drain picks up what this releases.
    parser.Finish();
    if (more) {
        EXPECT_FALSE(drain()) << "input wanted after Finish";
    }
    // Input refused as not text or as UTF-16 in the header never counts as started, so those cases
    // expect the error alone. Empty input does start and reports the comma. A tab is written as T
    // to keep failures readable.
    if (parser.started())
        out += std::string("d=") + (parser.delimiter() == '\t' ? 'T' : parser.delimiter()) +
               (parser.hadByteOrderMark() ? " bom" : "") + (parser.crlf() ? " crlf" : "");
    return out;
}

// Builds the same text, trailing space included, that Read writes for an error.
std::string Error(ErrorKind kind, long line)
{
    return "!" + std::to_string(static_cast<int>(kind)) + "@" + std::to_string(line) + " ";
}

// The input is a std::string rather than a C string because some cases hold zero bytes; those give
// their length explicitly.
struct ReadCase {
    const char* name;
    std::string input;
    char delimiter;  // 0: found from the header
    std::string expected;
};

TEST(CsvParser, ReadsTheSameHoweverTheInputIsCut)
{
    const std::string mib(1 << 20, 'x');
    // A literal is split after a hex escape where the next letter is itself a hex digit: unsplit,
    // "\xBF" followed by "a" would be read as one longer escape.
    const ReadCase cases[] = {
        {"plain, LF", "a,b\n1,2\n", 0, "1:a|b 2:1|2 d=,"},
        {"no line end at the end", "a,b\n1,2", 0, "1:a|b 2:1|2 d=,"},
        {"CRLF and CR lines", "a;b\r\n1;2\r3;4\r\n", 0, "1:a|b 2:1|2 3:3|4 d=; crlf"},
        {"tab found", "a\tb\tc,d\n1\t2\n", 0, "1:a|b|c,d 2:1|2 d=T"},
        {"delimiter given", "a;b,c\n", ',', "1:a;b|c d=,"},
        {"blanks are data", " a , b \n", 0, "1: a | b  d=,"},
        {"empty cells", ",a,\n", 0, "1:|a| d=,"},
        {"quotes: delimiters, doubled quotes, line breaks",
         "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\rz\nw\"\nnext,1\n", 0,
         "1:a,b|say \"hi\"|x\r\ny\rz\nw 5:next|1 d=,"},
        {"quoted empty and a quote at the end", "\"\",\"\"\"\"\n", 0, "1:|\" d=,"},
        {"mark passed over", "\xEF\xBB\xBF" "a,b\n1,2\n", 0, "1:a|b 2:1|2 d=, bom"},
        {"mark only", "\xEF\xBB\xBF", 0, "d=, bom"},
        {"empty input", "", 0, "d=,"},
        {"blank lines before the header, any delimiter",
         "\n\r\n;;\n,\t\r\na;b\n", 0, "5:a|b d=;"},
        {"only delimiters, no line end", ",\t", '\t', "d=T"},
        {"records of empty cells are no records", "a,b\n\n,\n1,2\n,,\n\"\",", 0, "1:a|b 4:1|2 d=,"},
        {"a line of delimiters of another kind is a record", "a,b\n;\n", 0, "1:a|b 2:; d=,"},
        {"quote inside an unquoted cell", "a,b\n1,x\"y\n", 0, "1:a|b " + Error(ErrorKind::kMalformedQuote, 2) + "d=,"},
        {"text after a closing quote", "a\n\"x\ny\"z\n", 0, "1:a " + Error(ErrorKind::kMalformedQuote, 3) + "d=,"},
        {"unclosed quote: the line it opened on", "a,b\n1,2\n3,\"4\n5\n", 0,
         "1:a|b 2:1|2 " + Error(ErrorKind::kUnclosedQuote, 3) + "d=,"},
        {"not text: a zero byte in the header", std::string("a,b\0c\n1,2\n", 10), 0,
         Error(ErrorKind::kNotText, 1)},
        {"not text: a program", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20), 0,
         Error(ErrorKind::kNotText, 1)},
        {"UTF-16 without a mark", std::string("a\0,\0b\0\n\0", 8), 0, Error(ErrorKind::kUtf16, 1)},
        {"UTF-16 with its mark", "\xFF\xFE" "a", 0, Error(ErrorKind::kUtf16, 1)},
        {"a zero byte after the header is data", std::string("a\nx\0y\n", 6), 0,
         std::string("1:a 2:x\0y d=,", 13)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view in = c.input;
        EXPECT_EQ(Read({in}, c.delimiter), c.expected);
        // The cuts at 0 and at the full length feed an empty piece first or last, which must
        // change nothing. ASSERT stops at the first bad cut instead of reporting each one.
        for (std::size_t cut = 0; cut <= in.size(); ++cut)
            ASSERT_EQ(Read({in.substr(0, cut), in.substr(cut)}, c.delimiter), c.expected) << "cut at " << cut;
        // For the empty input this list stays empty, so Finish is called with no Feed before it.
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < in.size(); ++i)
            bytes.push_back(in.substr(i, 1));
        EXPECT_EQ(Read(bytes, c.delimiter), c.expected) << "byte by byte";
    }
}

// The record limit counts cells plus eight bytes each; the error names the
// line where the record began, or where the quote that runs on opened.
TEST(CsvParser, RecordLimit)
{
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"at the limit", "h\n" + std::string(56, 'x') + "\n", "1:h 2:" + std::string(56, 'x') + " d=,"},
        {"over the limit", "h\n" + std::string(57, 'x') + "\nnext\n", "1:h " + Error(ErrorKind::kRecordTooLong, 2) + "d=,"},
        {"over, without a line end", "h\n" + std::string(57, 'x'), "1:h " + Error(ErrorKind::kRecordTooLong, 2) + "d=,"},
        {"over in many cells", "h\n" + std::string(8, ',') + "\n", "1:h " + Error(ErrorKind::kRecordTooLong, 2) + "d=,"},
        {"a quote that runs on", "h\n\"\n\n" + std::string(60, 'y'), "1:h " + Error(ErrorKind::kQuoteTooLong, 2) + "d=,"},
        {"a closed quote too long", "h\n\"" + std::string(57, 'q') + "\"\n", "1:h " + Error(ErrorKind::kQuoteTooLong, 2) + "d=,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view in = c.input;
        EXPECT_EQ(Read({in}, ',', 64), c.expected);
        for (std::size_t cut = 0; cut <= in.size(); ++cut)
            ASSERT_EQ(Read({in.substr(0, cut), in.substr(cut)}, ',', 64), c.expected) << "cut at " << cut;
    }
}

// A table much larger than any buffer, fed in uneven pieces, comes out whole.
TEST(CsvParser, LongInputInPieces)
{
    // Every third row has a quoted cell with a doubled quote and a line break inside, and ends in
    // CRLF, so pieces can end within each of these.
    std::string input = "id,v\n";
    for (int i = 0; i < 20000; ++i)
        input += std::to_string(i) + (i % 3 == 0 ? ",\"q\"\"\n\"\r\n" : ",plain\n");
    Parser parser;
    Record record;
    long rows = 0, line = 2;
    std::size_t at = 0, piece = 1;
    bool done = false;
    // Each piece is drained before the next is fed. After Finish the parser has to reach kEnd,
    // since asking for input again would keep this loop running.
    while (!done) {
        if (at < input.size()) {
            const std::size_t n = std::min(piece, input.size() - at);
            parser.Feed(std::string_view(input).substr(at, n));
            at += n;
            // Sizes run 1, 4, 13, 40 and so on to 9841, then 9578. The + 1 keeps a piece from
            // being empty, which would stall the reading.
            piece = piece * 3 % 9973 + 1;
        } else {
            parser.Finish();
        }
        for (Parser::Step s; (s = parser.Next(record)) != Parser::Step::kNeedInput;) {
            if (s == Parser::Step::kEnd) {
                done = true;
                break;
            }
            // An error also fails here and leaves the test.
            ASSERT_EQ(s, Parser::Step::kRecord);
            if (record.line() == 1)
                continue;
            ASSERT_EQ(record.line(), line);
            ASSERT_EQ(record[0], std::to_string(rows));
            ASSERT_EQ(record[1], rows % 3 == 0 ? "q\"\n" : "plain");
            line += rows % 3 == 0 ? 2 : 1;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(parser.consumed(), input.size());
}

TEST(CsvWriter, QuotesOnlyWhereItMustAndReadsBack)
{
    // The same cell a;b is quoted only when the semicolon is the delimiter. A lone quote becomes
    // four: the doubled one and the pair around it.
    const struct {
        std::string_view cell;
        char delimiter;
        std::string_view written;
    } cases[] = {
        {"plain", ',', "plain"},
        {"", ',', ""},
        {" blanks ", ',', " blanks "},
        {"a;b", ',', "a;b"},
        {"a;b", ';', "\"a;b\""},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"\"", ',', "\"\"\"\""},
        {"line\nbreak", ',', "\"line\nbreak\""},
        {"cr\r", ';', "\"cr\r\""},
    };
    for (const auto& c : cases) {
        std::string out;
        quenwell::csv::AppendCell(out, c.cell, c.delimiter);
        EXPECT_EQ(out, c.written);
        // The first cell keeps the record from being all empty when the tested cell is, as the
        // parser passes over records of empty cells.
        const std::vector<std::string_view> record{"h", c.cell};
        std::string line;
        quenwell::csv::AppendRecord(line, record, c.delimiter, true);
        Parser parser(c.delimiter);
        parser.Feed(line);
        parser.Finish();
        Record back;
        ASSERT_EQ(parser.Next(back), Parser::Step::kRecord);
        // Must hold before the second cell is read; a delimiter left unquoted would give three
        // cells.
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1], c.cell);
    }
}

}  // namespace
