// Per-assemblage summaries: a small table of fluid-inclusion assemblages
// summarised as the batch tool and the web page write it. The expected
// numbers were worked out apart from this code: from the rows' results at
// 17 digits, with Python's statistics module and w90 by its definition.
#include "table/summary.h"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace quenwell::table;
using testing::HasSubstr;

// Cuts at each delimiter and knows nothing of quotes, so a row in these tests cannot hold its own
// delimiter inside a cell. Blank cells are kept: "A,-21.2,-5," gives four cells, the last one
// empty, and an empty line gives one empty cell.
Record Split(std::string_view line, char delimiter)
{
    Record cells;
    for (std::size_t begin = 0;;) {
        const std::size_t end = line.find(delimiter, begin);
        // For the last cell `end` is npos, so the count is far too large and substr clips it to
        // the end of the line. The append must therefore come before the test for npos, or the
        // last cell would be lost.
        cells.Append(line.substr(begin, end - begin));
        if (end == std::string_view::npos)
            return cells;
        begin = end + 1;
    }
}

// The delimiter cuts both the header and the rows, and `decimalComma` says how the temperatures
// are read. How the summary is written is set apart from this, by a SummaryFormat.
struct Table {
    const char* header;
    std::vector<const char*> rows;
    char delimiter = ',';
    bool decimalComma = false;
};

// Summarises `table` as the batch tool does: the temperature columns are
// the second and third.
std::string Summarise(const Table& table, const SummaryRequest& request,
                      SummaryFormat format = {}, std::vector<SkippedCells>* skipped = nullptr)
{
    SummarizerSearch search =
        Summarizer::ForHeader(Split(table.header, table.delimiter), request, table.decimalComma);
    // An ASSERT macro returns void and cannot be used in a function that returns a string, so the
    // failure is recorded by hand and an empty text goes back to the caller.
    if (!search.summarizer) {
        ADD_FAILURE() << "no summary";
        return {};
    }
    Summarizer* s = &*search.summarizer;
    for (const char* line : table.rows) {
        // Each row needs at least three cells, since the temperatures are taken by position and
        // not by the header's names.
        const Record row = Split(line, table.delimiter);
        // The row goes in beside its result because the group's name and columns such as Th stand
        // only in the row, while the salinities stand only in the result.
        s->AddRow(row, EvaluateRow(row[1], row[2], table.decimalComma, std::nullopt));
    }
    if (skipped)
        *skipped = s->skippedCells();
    // The groups carry the numbers and the summarizer the column names, so the text needs both.
    const std::vector<GroupSummary> groups = s->Finish();
    return SummaryText(*s, groups, format);
}

HeaderError ForHeaderError(const char* header, const SummaryRequest& request)
{
    const SummarizerSearch search = Summarizer::ForHeader(Split(header, ','), request, false);
    EXPECT_FALSE(search.summarizer);
    // EXPECT_FALSE does not stop the test. With no error set, the caller gets a default one and
    // its own comparisons report the difference.
    return search.error.value_or(HeaderError{});
}

// Four assemblages: A with a rejected row and a blank Th, B with a Th that
// is not a number, C with no computed row, D with one.
const Table kFias{"FIA,Tm-HH,Tm-ice,Th",
                  {
                      "A,-30,-10,150.5",
                      "A,-30,0,152.0",
                      "A,-21.2,-5,",
                      "A,-60,-10,149.0",  // rejected: Tm-HH below -52
                      "B,-21.2,-5,400.1",
                      "B,-21.2,-5,415.1",
                      "B,-40,-25,abc",
                      "B,-40,-25,404",
                      "C,xyz,-5,200",  // not a number
                      "D,-35,-21,131.5",
                  }};

// The rejected row of A counts in n but not in n_computed, and its Th of 149.0 stays out too: the
// minimum is 150.50, and the mean is (150.5 + 152.0) / 2 = 151.25. In B the Th "abc" costs only
// that one value. The row still computes, so n_computed is 4 while Th is described from 400.1, 404
// and 415.1.
TEST(Summary, MatchesHandWorkedAssemblages)
{
    std::vector<SkippedCells> skipped;
    const std::string text = Summarise(kFias, {"FIA", {}, {}}, {}, &skipped);
    const std::string header =
        "FIA,n,n_computed,"
        "Tm-HH_mean,Tm-HH_sd,Tm-HH_median,Tm-HH_min,Tm-HH_max,Tm-HH_range,Tm-HH_w90,"
        "Tm-ice_mean,Tm-ice_sd,Tm-ice_median,Tm-ice_min,Tm-ice_max,Tm-ice_range,Tm-ice_w90,"
        "XNaCl_mean,XNaCl_sd,XNaCl_median,XNaCl_min,XNaCl_max,XNaCl_range,XNaCl_w90,"
        "Salinity_wt%_mean,Salinity_wt%_sd,Salinity_wt%_median,Salinity_wt%_min,"
        "Salinity_wt%_max,Salinity_wt%_range,Salinity_wt%_w90,"
        "NaCl_wt%_mean,NaCl_wt%_sd,NaCl_wt%_median,NaCl_wt%_min,NaCl_wt%_max,NaCl_wt%_range,"
        "NaCl_wt%_w90,"
        "CaCl2_wt%_mean,CaCl2_wt%_sd,CaCl2_wt%_median,CaCl2_wt%_min,CaCl2_wt%_max,"
        "CaCl2_wt%_range,CaCl2_wt%_w90,"
        "Th_mean,Th_sd,Th_median,Th_min,Th_max,Th_range,Th_w90\n";
    // Seven quantities with seven statistics each make 49 cells, all blank for C, which has no
    // computed row. D has one value per quantity, so its sd is blank while its range and w90 are
    // 0.00. For A's Tm-ice of -10, -5 and 0, w90 must hold ceil(2.7) = 3 values, hence the whole
    // 10.00.
    const std::string expected =
        header +
        "A,4,3,-27.07,5.08,-30.00,-30.00,-21.20,8.80,8.80,-5.00,5.00,-5.00,-10.00,0.00,10.00,"
        "10.00,0.56,0.38,0.34,0.34,1.00,0.66,0.66,7.31,7.04,7.86,0.00,14.05,14.05,14.05,4.24,"
        "3.97,4.84,0.00,7.86,7.86,7.86,3.07,5.32,0.00,0.00,9.21,9.21,9.21,151.25,1.06,151.25,"
        "150.50,152.00,1.50,1.50\n"
        "B,4,4,-30.60,10.85,-30.60,-40.00,-21.20,18.80,18.80,-15.00,11.55,-15.00,-25.00,-5.00,"
        "20.00,20.00,0.57,0.50,0.57,0.13,1.00,0.87,0.87,15.53,8.85,15.53,7.86,23.19,15.32,"
        "15.32,5.46,2.78,5.46,3.05,7.86,4.81,4.81,10.07,11.63,10.07,0.00,20.14,20.14,20.14,"
        "406.40,7.78,404.00,400.10,415.10,15.00,15.00\n"
        "C,1,0" + std::string(49, ',') + "\n"
        "D,1,1,-35.00,,-35.00,-35.00,-35.00,0.00,0.00,-21.00,,-21.00,-21.00,-21.00,0.00,0.00,"
        "0.21,,0.21,0.21,0.21,0.00,0.00,21.44,,21.44,21.44,21.44,0.00,0.00,4.45,,4.45,4.45,"
        "4.45,0.00,0.00,16.99,,16.99,16.99,16.99,0.00,0.00,131.50,,131.50,131.50,131.50,0.00,"
        "0.00\n";
    EXPECT_EQ(text, expected);
    ASSERT_EQ(skipped.size(), 1u);  // "abc"; the blank cell is not reported
    EXPECT_EQ(skipped[0].column, "Th");
    EXPECT_EQ(skipped[0].count, 1u);
}

TEST(Summary, WithoutAGroupColumnAllRowsAreOneGroup)
{
    // The name Tm-HH stands twice and does no harm, as the helper takes the temperatures by
    // position. The row at -60 is rejected, which gives n = 3 with 2 computed.
    const Table t{"Tm-HH,Tm-HH,Tm-ice", {"x,-21.2,-5", "y,-21.2,-5", "z,-21.2,-60"}};
    const std::string text = Summarise(t, {});
    EXPECT_EQ(text.substr(0, text.find(',')), "group");
    EXPECT_THAT(text, HasSubstr("\nall,3,2,-21.20,0.00,"));
}

TEST(Summary, WritesWithTheTablesDelimiterDecimalMarkAndLineEnd)
{
    // A group name holding the delimiter or a quote is quoted as in the
    // result table.
    const Table fixed{"Site;Tm-HH;Tm-ice", {"a b;-30;-10", "say \"x\";-21,2;-5,5"}, ';', true};
    SummaryFormat f;
    f.delimiter = ';';
    f.decimalComma = true;
    f.digits = 1;
    f.crlf = true;
    f.byteOrderMark = true;
    const std::string text = Summarise(fixed, {"site", {}, {}}, f);
    // The 21 bytes are three of byte order mark and 18 of header text. The request says "site",
    // but the output keeps the header's own spelling.
    EXPECT_EQ(text.substr(0, 21), "\xEF\xBB\xBFSite;n;n_computed;");
    EXPECT_THAT(text, HasSubstr("\r\na b;1;1;-30,0;;-30,0;-30,0;-30,0;0,0;0,0;-10,0;"));
    EXPECT_THAT(text, HasSubstr("\r\n\"say \"\"x\"\"\";1;1;-21,2;"));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

// The whole cell must match, not just its beginning: blanks around it and letter case do not
// count, and "LV" or "tot" may follow, but "Thickness", "Th_total" and "Th(L)" are other columns.
TEST(Summary, FindsTheHomogenizationTemperatureByName)
{
    struct {
        const char* cell;
        bool isTh;
    } const cases[] = {
        {"Th", true},      {"th", true},     {"TH(LV)", true},  {"Th(lv)", true},
        {"Th_tot", true},  {"Th tot", true}, {"Thtot", true},   {"TH-TOT", true},
        {" Th ", true},    {"Th(L)", false}, {"Thickness", false}, {"Tht", false},
        {"T h", false},    {"Th_total", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsThName(c.cell), c.isTh) << "'" << c.cell << "'";
}

TEST(Summary, StatColumnsReplaceTheThColumnInTheOrderGiven)
{
    const auto names = [&](const char* header, std::vector<std::string> stats) {
        const SummarizerSearch search =
            Summarizer::ForHeader(Split(header, ','), {std::nullopt, stats, {}}, false);
        EXPECT_TRUE(search.summarizer);
        std::vector<std::string> extra;
        // The fixed quantities come first in the list, so what follows them is what the request,
        // or the search for Th, has added.
        if (search.summarizer)
            extra.assign(search.summarizer->quantityNames().begin() + kFixedQuantities,
                         search.summarizer->quantityNames().end());
        return extra;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names("Tm-HH,Tm-ice,Th(LV),Tm-CO2", {}), V{"Th(LV)"});
    // Th stands before Tm-CO2 in the header, so this shows that the request's order wins, while
    // the spelling is the header's.
    EXPECT_EQ(names("Tm-HH,Tm-ice,Th,Tm-CO2", {"tm-co2", "Th"}), V({"Tm-CO2", "Th"}));
    EXPECT_EQ(names("Tm-HH,Tm-ice,Size", {}), V{});
}

// What is wrong is said as data (the front ends word it): the choice, the
// name given, the columns or quantities concerned.
TEST(Summary, RefusesNamesItCannotPlace)
{
    using Kind = HeaderError::Kind;
    // "FIA" and "fia" are both here so that "Fia" matches neither exactly and both by letter case,
    // at columns 0 and 4. XNaCl is also the name of a computed quantity, so it cannot be taken as
    // a statistics column.
    const char* header = "FIA,Tm-HH,Tm-ice,Th,fia,XNaCl";
    struct {
        SummaryRequest request;
        Kind kind;
        Choice choice;
        const char* name;
        const char* quantity;
        std::size_t column, other;
    } const cases[] = {
        {{"Site", {}, {}}, Kind::kNoSuchColumn, Choice::kGroup, "Site", "", 0, 0},
        {{"Fia", {}, {}}, Kind::kSeveralColumns, Choice::kGroup, "Fia", "", 0, 4},
        {{std::nullopt, {"Size"}, {}}, Kind::kNoSuchColumn, Choice::kStat, "Size", "", 0, 0},
        {{std::nullopt, {"Th", "th"}, {}}, Kind::kColumnTwice, Choice::kStat, "th", "", 3, 0},
        {{std::nullopt, {"xnacl"}, {}}, Kind::kQuantityTaken, Choice::kStat, "xnacl", "XNaCl", 0, 0},
        {{std::nullopt, {}, {{"Tsize", 15}}}, Kind::kNoSuchQuantity, Choice::kConsistency, "Tsize",
         "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HeaderError e = ForHeaderError(header, c.request);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.choice, c.choice);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.quantity, c.quantity);
        EXPECT_EQ(e.column, c.column);
        EXPECT_EQ(e.other, c.other);
    }
    // The error lists the names that could have been given: the six fixed quantities, then Th,
    // which was found by its name since no statistics column was asked for.
    EXPECT_EQ(ForHeaderError(header, {std::nullopt, {}, {{"Tsize", 15}}}).quantities,
              (std::vector<std::string>{"Tm-HH", "Tm-ice", "XNaCl", "Salinity_wt%", "NaCl_wt%",
                                        "CaCl2_wt%", "Th"}));
    // Two Th columns found by their names, the same but for letter case.
    const HeaderError twoTh = ForHeaderError("Tm-HH,Tm-ice,Th,TH", {});
    EXPECT_EQ(twoTh.kind, Kind::kQuantityTaken);
    // Nobody asked for either column by name, so there is no choice to blame.
    EXPECT_EQ(twoTh.choice, Choice::kNone);
    EXPECT_EQ(twoTh.name, "TH");
    EXPECT_EQ(twoTh.quantity, "TH");
}

// The Consistent column of each group of kFias (A, B, C, D).
std::string Verdicts(std::vector<ConsistencyWidth> widths)
{
    const std::string text = Summarise(kFias, {"FIA", {}, widths});
    std::string verdicts;
    // Starts at the header's line end, so the header gives no verdict, and stops when nothing
    // follows the last line end. The verdict is the last cell, after the last comma.
    for (std::size_t end = text.find('\n'); end + 1 < text.size();) {
        const std::size_t next = text.find('\n', end + 1);
        const std::string line = text.substr(end + 1, next - end - 1);
        verdicts += line.substr(line.rfind(',') + 1) + "|";
        end = next;
    }
    return verdicts;
}

TEST(Summary, JudgesConsistencyByW90)
{
    // Every width given must hold. With Tm-ice 20 and XNaCl 0.5, A (w90 10.00 and 0.66) and B
    // (20.00 and 0.87) pass the first and fail the second; at 0.9 both pass. A w90 equal to the
    // width still passes, as for A at Tm-ice 10. Two values are too few, three are enough.
    struct {
        std::vector<ConsistencyWidth> widths;
        const char* verdicts;  // A|B|C|D
    } const cases[] = {
        {{{"Th", 15}}, "too few|yes|too few|too few|"},  // A has two Th values only
        {{{"th", 14.99}}, "too few|no|too few|too few|"},
        {{{"Tm-ice", 10}}, "yes|no|too few|too few|"},
        {{{"Tm-ice", 20}, {"XNaCl", 0.5}}, "no|no|too few|too few|"},
        {{{"Tm-ice", 20}, {"XNaCl", 0.9}}, "yes|yes|too few|too few|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Verdicts(c.widths), c.verdicts) << c.widths[0].quantity;
    EXPECT_THAT(Summarise(kFias, {"FIA", {}, {{"Th", 15}}}), HasSubstr(",Th_w90,Consistent\n"));

    // -4.6 - -5.3 is 0.7000000000000002 in binary; the user's 0.7 holds it
    const Table t{"FIA,Tm-HH,Tm-ice", {"E,-21.2,-5.3", "E,-21.2,-4.6", "E,-21.2,-5"}};
    // The third row, at -5, lies between the other two and leaves the width alone, but with only
    // two values the verdict would be "too few". The 0.69 below shows that the allowance for
    // rounding is far smaller than 0.01.
    EXPECT_THAT(Summarise(t, {"FIA", {}, {{"Tm-ice", 0.7}}}), testing::EndsWith(",yes\n"));
    EXPECT_THAT(Summarise(t, {"FIA", {}, {{"Tm-ice", 0.69}}}), testing::EndsWith(",no\n"));
}

}  // namespace

// The paper's table, from the same groups: "mean ± sd" per quantity with
// values, "(k)" where fewer rows than n have one, the mean alone of one
// value, nothing without values.
std::string PaperSummary(const Table& table, const SummaryRequest& request, bool naclOnly,
                         const SummaryFormat& format = {})
{
    SummarizerSearch search =
        Summarizer::ForHeader(Split(table.header, table.delimiter), request, table.decimalComma);
    Summarizer& s = *search.summarizer;
    for (const char* line : table.rows) {
        const Record row = Split(line, table.delimiter);
        s.AddRow(row, naclOnly ? EvaluateNaClRow(row[1], row[2], false, std::nullopt)
                               : EvaluateRow(row[1], row[2], table.decimalComma, std::nullopt));
    }
    // Chosen once, and the same list goes to the header and to each row, so every cell stands
    // under its name.
    const std::vector<std::size_t> quantities = PaperQuantities(s, naclOnly);
    std::string text;
    AppendSummaryLine(text, PaperSummaryHeader(s, quantities), format);
    // This form of Finish hands over one group at a time, and each line is written as its group
    // arrives.
    s.Finish([&](const GroupSummary& g) {
        AppendSummaryLine(text, PaperSummaryRow(s, g, quantities, format), format);
    });
    return text;
}

TEST(PaperSummary, MeanAndSdOfEachQuantityWithValues)
{
    // Here n counts the computed rows, so A shows 3 where the full summary has 4 and 3, and C
    // shows 0. Two of A's three have a Th, hence "(2)".
    EXPECT_EQ(PaperSummary(kFias, {"FIA", {}, {}}, false),
              "FIA,n,Tm-HH,Tm-ice,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Th\n"
              "A,3,-27.07 ± 5.08,-5.00 ± 5.00,0.56 ± 0.38,7.31 ± 7.04,4.24 ± 3.97,3.07 ± 5.32,"
              "151.25 ± 1.06 (2)\n"
              "B,4,-30.60 ± 10.85,-15.00 ± 11.55,0.57 ± 0.50,15.53 ± 8.85,5.46 ± 2.78,"
              "10.07 ± 11.63,406.40 ± 7.78 (3)\n"
              "C,0,,,,,,,\n"
              "D,1,-35.00,-21.00,0.21,21.44,4.45,16.99,131.50\n");
    // Only the output changes: kFias is still read with commas between cells and decimal points.
    const std::string semicolons =
        PaperSummary(kFias, {"FIA", {}, {}}, false, SummaryFormat{';', true, 2, false, false});
    EXPECT_THAT(semicolons, HasSubstr("\nD;1;-35,00;-21,00;0,21;21,44;4,45;16,99;131,50\n"));
}

TEST(PaperSummary, AnH2ONaClTableShowsTmHaliteAndNoRestatedSalts)
{
    // Tm-halite gives the salinity where it holds a number; there is no Th.
    const Table rows{"FIA,Tm-ice,Tm-halite", {"A,-5,", "A,,250", "A,,260"}};
    SummaryRequest request{"FIA", {}, {}};
    // Makes Tm-halite a quantity of the summary, in place of Tm-HH.
    request.halite = true;
    const std::string text = PaperSummary(rows, request, true);
    EXPECT_EQ(text.substr(0, text.find('\n')), "FIA,n,Tm-ice,Tm-halite,Salinity_wt%");
    // All three rows compute, but one has a Tm-ice and two a Tm-halite. The sd of 250 and 260 is
    // sqrt((25 + 25) / 1) = 7.07.
    EXPECT_THAT(text, HasSubstr("\nA,3,-5.00 (1),255.00 ± 7.07 (2),"));
}
