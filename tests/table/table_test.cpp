// The table library without any CSV: header lookups, and the output cells a
// front end writes, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/parser.h"
#include "csv/writer.h"
#include "table/table.h"

namespace {

using quenwell::table::ColumnMatch;
using quenwell::table::Record;

Record Cells(const std::vector<std::string>& cells)
{
    Record r;
    for (const std::string& c : cells)
        r.Append(c);
    return r;
}

// Collects an output row as one line, cells joined with '|'.
class Joined final : public quenwell::table::CellSink {
public:
    void Cell(std::string_view text) override
    {
        if (!first_)
            text_ += '|';
        first_ = false;
        text_ += text;
    }
    const std::string& text() const { return text_; }

private:
    bool first_ = true;
    std::string text_;
};

TEST(TableColumns, OneLookupPrefersTheNameAsWrittenThenAnyLetterCase)
{
    constexpr struct {
        const char* name;
        ColumnMatch::Outcome outcome;
        std::size_t index;
    } kCases[] = {
        {"FIA", ColumnMatch::Found, 1},      // as written, though "fia" is there too
        {"fia", ColumnMatch::Found, 2},
        {" Fia ", ColumnMatch::Several, 1},  // no exact match; two in another case
        {"Note", ColumnMatch::Found, 4},     // blanks around the header cell do not count
        {"NOTE", ColumnMatch::Found, 4},
        {"Sample", ColumnMatch::Missing, 0},
    };
    const Record header = Cells({"Tm-HH", "FIA", "fia", "Tm-ice", " Note\t"});
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ColumnMatch m = quenwell::table::FindColumn(header, c.name);
        EXPECT_EQ(m.outcome, c.outcome);
        if (c.outcome != ColumnMatch::Missing) {
            EXPECT_EQ(m.index, c.index);
        }
    }
}

TEST(TableColumns, TemperatureAndGroupNamesGoThroughTheSameLookup)
{
    const Record header = Cells({"hh", "HH", "Ice", "Group", "GROUP"});
    const auto found = quenwell::table::FindTemperatureColumns(header, std::string("HH"),
                                                              std::string("ice"));
    ASSERT_TRUE(found.columns);
    EXPECT_EQ(found.columns->hh, 1u);
    EXPECT_EQ(found.columns->ice, 2u);
    EXPECT_EQ(quenwell::table::FindGroupColumn(header, "GROUP").column, 4u);
    const auto several = quenwell::table::FindGroupColumn(header, "group").error;
    ASSERT_TRUE(several);
    EXPECT_EQ(several->kind, quenwell::table::HeaderError::Kind::kSeveralColumns);
    EXPECT_EQ(several->choice, quenwell::table::Choice::kGroup);
    EXPECT_EQ(several->column, 3u);
    EXPECT_EQ(several->other, 4u);
}

// A temperature unit after a header's name, in parentheses, brackets or
// after a slash, does not keep the column from being found, by its usual
// names or by the name given; it is one rule for every column.
TEST(TableColumns, ANameWithATemperatureUnitIsFound)
{
    for (const char* unit : {" (\u00b0C)", "(\u00b0C)", " [C]", "/\u00b0C", " / \u00baC", " (oC)",
                             " [degC]", " (deg C)", " (C)"}) {
        SCOPED_TRACE(unit);
        const std::string u = unit;
        const Record header = Cells({"Sample", "Tm-HH" + u, "Tm-ice" + u, "Tm-halite" + u,
                                     "Th" + u, "FIA" + u});
        const auto usual = quenwell::table::FindTemperatureColumns(header, {}, {});
        ASSERT_TRUE(usual.columns);
        EXPECT_EQ(usual.columns->hh, 1u);
        EXPECT_EQ(usual.columns->ice, 2u);
        EXPECT_EQ(quenwell::table::FindHaliteColumn(header, {}).column, 3u);
        EXPECT_EQ(quenwell::table::FindThColumn(header, {}).column, 4u);
        const auto given = quenwell::table::FindTemperatureColumns(header, std::string("tm-hh"),
                                                                  std::string("Tm-ice"));
        ASSERT_TRUE(given.columns);
        EXPECT_EQ(given.columns->hh, 1u);
        EXPECT_EQ(quenwell::table::FindGroupColumn(header, "FIA").column, 5u);
    }
    // What is not a temperature unit is part of the name.
    for (const char* cell : {"Tm-HH (K)", "Tm-HH (2)", "Tm-HH_reverse", "Tm-HH/ice", "Th (C) x"}) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(quenwell::table::IsTmHHName(cell));
        EXPECT_FALSE(quenwell::table::IsThName(cell));
    }
    // The name as written still wins over a name with a unit.
    EXPECT_EQ(quenwell::table::FindColumn(Cells({"Th (C)", "Th"}), "Th").index, 1u);
}

TEST(TableOutput, RowCellsAreTheFinalTexts)
{
    using quenwell::table::ResultFormat;
    const Record header = Cells({"Sample", "Tm-HH", "Tm-ice"});
    quenwell::table::TableLayout layout;
    layout.width = 3;
    layout.columns = {1, 2};

    constexpr struct {
        const char* hh;
        const char* ice;
        bool decimalComma;
        int digits;
        bool sigma;
        const char* expected;
    } kCases[] = {
        {"-30", "-10", false, 2, false, "a|-30|-10|0.34|14.05|4.84|9.21|ternary|"},
        {"-30", "-10", true, 2, false, "a|-30|-10|0,34|14,05|4,84|9,21|ternary|"},
        {"-30", "-10", false, 0, false, "a|-30|-10|0|14|5|9|ternary|"},
        {"-21,2", "-5", true, 2, true, "a|-21,2|-5|1,00|7,86|7,86|0,00|NaCl-H2O||0,00|0,14"},
        {"-21.2", "x", false, 2, true,
         "a|-21.2|x||||||Tm-ice 'x' is not a number||"},
        // Just below -21.2 the equation gives XNaCl a little above 1: the
        // split keeps NaCl within the salinity and CaCl2 at zero.
        {"-21.205", "-5", false, 4, false, "a|-21.205|-5|1.0018|7.8652|7.8652|0.0000|ternary|"},
        {"-21.218", "-10", false, 2, false, "a|-21.218|-10|1.00|13.99|13.99|0.00|ternary|"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.hh) + " " + c.ice);
        layout.decimalComma = c.decimalComma;
        layout.sigma = c.sigma ? std::optional<double>(0.1) : std::nullopt;
        const Record row = Cells({"a", c.hh, c.ice});
        Joined out;
        quenwell::table::RowCells(row, layout.width, quenwell::table::EvaluateRow(row, layout),
                                  ResultFormat{c.digits, c.decimalComma, c.sigma, {}}, out);
        EXPECT_EQ(out.text(), c.expected);
    }
}

TEST(TableOutput, ShortAndLongRowsKeepEveryCellUnderItsName)
{
    quenwell::table::TableLayout layout;
    layout.width = 3;
    layout.columns = {1, 2};
    const quenwell::table::ResultFormat format;

    Joined header;
    quenwell::table::HeaderCells(Cells({"Sample", "Tm-HH", "Tm-ice"}), format, header);
    EXPECT_EQ(header.text(),
              "Sample|Tm-HH|Tm-ice|XNaCl|Salinity_wt%|NaCl_wt%|CaCl2_wt%|Branch|Warning");

    for (const auto& [cells, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"a", "-30"}, "a|-30|||||||the row has 2 fields, the header has 3"},
             {{"a", "-30", "-20", "extra"},
              "a|-30|-20||||||the row has 4 fields, the header has 3|extra"},
         }) {
        const Record row = Cells(cells);
        Joined out;
        quenwell::table::RowCells(row, layout.width, quenwell::table::EvaluateRow(row, layout),
                                  format, out);
        EXPECT_EQ(out.text(), expected);
    }
}

// A table this tool wrote already has the result columns: they are
// recomputed where they stand, not appended a second time.
TEST(TableOutput, ResultColumnsAlreadyPresentAreRecomputedInPlace)
{
    const Record header = Cells({"Sample", "Tm-HH", "Tm-ice", "XNaCl", "Salinity_wt%", "NaCl_wt%",
                                 "CaCl2_wt%", "Branch", "Warning", "Note"});
    quenwell::table::TableLayout layout;
    layout.width = header.size();
    layout.columns = {1, 2};
    for (const bool sigma : {false, true}) {
        SCOPED_TRACE(sigma);
        quenwell::table::ResultFormat format;
        format.sigma = sigma;
        layout.sigma = sigma ? std::optional<double>(0.1) : std::nullopt;
        quenwell::table::PlaceResults(header, format);

        Joined head;
        quenwell::table::HeaderCells(header, format, head);
        EXPECT_EQ(head.text(), std::string("Sample|Tm-HH|Tm-ice|XNaCl|Salinity_wt%|NaCl_wt%|CaCl2_wt%|"
                                           "Branch|Warning|Note") +
                                   (sigma ? "|XNaCl_sd|Salinity_sd" : ""));
        const Record row = Cells({"a", "-30", "-10", "9", "9", "9", "9", "old", "old", "n"});
        Joined out;
        quenwell::table::RowCells(row, layout.width, quenwell::table::EvaluateRow(row, layout),
                                  format, out);
        EXPECT_EQ(out.text(), std::string("a|-30|-10|0.34|14.05|4.84|9.21|ternary||n") +
                                  (sigma ? "|0.00|0.09" : ""));
    }
}

// RowWriter writes numbers in place and copies unquoted rows unlooked at;
// its lines must be RowCells' cells, each quoted only where it must be: a
// heating note only when one of its rules' texts holds the delimiter.
TEST(TableOutput, RowWriterLinesAreTheCellsQuotedWhereTheyMustBe)
{
    using quenwell::HeatingModel;
    constexpr struct {
        char delimiter;
        bool decimalComma, heating;
        const char* rows;  // after the header Sample,Tm-HH,Tm-ice,Th
        HeatingModel model = HeatingModel::Driesner;
    } kCases[] = {
        {',', false, false, "a,-30,-10,200\n\"b,\"\"q\"\"\",-30,-10,200\nc,x,-10,1\n"},
        {';', true, true, "a;-30;-10;200\n\"b;1\";-30,5;-10;400\nc;-30;-10;x\n"},
        {',', true, true, "a,\"-30,5\",-10,200\n"},  // every number with a comma is quoted
        {'\t', false, true, "a\t-44\t-37.4\t191.9\nshort\t-30\n"},
        // notes with a comma (the isochore falls), without, unread, withheld
        {',', false, true, "a,-22,-0.5,1\nd,-30,-10,200\ne,-30,-10,x\nf,-30,-10,700\ng,-30\n"},
        {',', false, true, "a,-22,-0.5,1\nd,-30,-10,200\ne,-30,-10,x\nf,-30,-10,700\n",
         HeatingModel::Bodnar},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rows);
        const std::string d(1, c.delimiter);
        quenwell::csv::Parser parser(c.delimiter);
        parser.Feed("Sample" + d + "Tm-HH" + d + "Tm-ice" + d + "Th\n" + c.rows);
        parser.Finish();
        Record header, row;
        ASSERT_EQ(parser.Next(header), quenwell::csv::Parser::Step::kRecord);
        quenwell::table::TableRequest request;
        request.decimalComma = c.decimalComma;
        if (c.heating)
            request.heating =
                quenwell::table::HeatingRequest{std::nullopt, 400.0, std::nullopt, c.model};
        const quenwell::table::TableSearch search = quenwell::table::SetUpTable(header, request);
        ASSERT_TRUE(search.setup) << quenwell::table::Describe(*search.error);
        const quenwell::table::TableLayout& layout = search.setup->layout;
        const quenwell::table::RowWriter writer(search.setup->format, c.delimiter, false);
        while (parser.Next(row) == quenwell::csv::Parser::Step::kRecord) {
            const quenwell::table::RowResult result = quenwell::table::EvaluateRow(row, layout);
            struct Quoted final : quenwell::table::CellSink {
                std::string line;
                char delimiter = ',';
                bool first = true;
                void Cell(std::string_view text) override
                {
                    if (!first)
                        line += delimiter;
                    first = false;
                    quenwell::csv::AppendCell(line, text, delimiter);
                }
            } cells;
            cells.delimiter = c.delimiter;
            quenwell::table::RowCells(row, layout.width, result, search.setup->format, cells);
            quenwell::csv::Buffer line;
            writer.Row(row, layout.width, result, line);
            EXPECT_EQ(std::string(line.view()), cells.line + "\n");
        }
    }
}

}  // namespace

namespace {

// A table pasted from a spreadsheet: its delimiter's decimal mark, or, with
// tabs, the mark its cells are written with.
TEST(Dialect, APastedTableReadsWithTheDecimalMarkOfItsCells)
{
    using quenwell::table::PastedDecimalComma;
    const struct {
        const char* text;
        bool comma;
    } cases[] = {
        {"Tm-HH\tTm-ice\n-28,4\t-10,5\n", true},       // a spreadsheet in a comma locale
        {"Sample\tTm-HH\tTm-ice\nA\t-30\t-10,5\nB\t-25\t-5\n", true},
        {"Tm-HH\tTm-ice\n-28.4\t-10.5\n", false},      // points
        {"Tm-HH\tTm-ice\n-28,4\t-10.5\n", false},      // both: as the delimiter says
        {"Tm-HH\tTm-ice\n-30\t-10\n", false},          // no decimals at all
        {"Note\tTm-HH\tTm-ice\n\"a,b\"\t-30\t-10\n1, 2\t-30\t-10\n", false},  // text with commas
        {"Tm-HH;Tm-ice\n-28.4;-10\n", true},           // semicolons: commas by the delimiter
        {"Tm-HH,Tm-ice\n-28,4\n", false},              // commas separate
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastedDecimalComma(c.text), c.comma) << c.text;
}

}  // namespace
