// A table's figures as every front end feeds them: the summary's values,
// the diagrams' points and isochores, row by row from the table job.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "table/figures.h"
#include "table/job.h"
#include "table/row.h"

namespace {

using namespace quenwell::table;

Record Row(std::initializer_list<std::string_view> cells)
{
    Record r;
    for (std::string_view c : cells)
        r.Append(c);
    return r;
}

// FIA, Tm-HH, Tm-ice, Th: two groups, a row that cannot be computed in the
// second, and one whose Th the heating stage withholds.
TEST(TableFigures, RowsGoToTheSummaryAndToBothDiagramsByTheirGroup)
{
    const Record header = Row({"FIA", "Tm-HH", "Tm-ice", "Th"});
    TableOptions options;
    options.group = "FIA";
    options.heating = true;
    TableJobSearch search = SetUpTableJob(header, ',', options, {});
    ASSERT_TRUE(search.job) << static_cast<int>(search.error->kind);
    TableFigures figures(*search.job, {true, true, true}, "fia.csv");

    const Record rows[] = {
        Row({"A", "-25", "-10", "150"}),
        Row({"B", "-25", "-12", "2000"}),  // Th beyond the heating stage's range
        Row({"B", "5", "0", "150"}),       // not computed
        Row({"A", "-24", "-11", "160"}),
    };
    for (const Record& r : rows)
        figures.Add(r, EvaluateRow(r, search.job->setup.layout));

    const quenwell::diagram::PlotData& points = *figures.points();
    ASSERT_TRUE(figures.hasTh());
    EXPECT_EQ(points.thName(), "Th");
    EXPECT_EQ(points.points().size(), 3u);
    EXPECT_EQ(points.notPlotted(), 1u);
    EXPECT_EQ(points.groups(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(points.points()[1].group, 1u);
    EXPECT_EQ(points.points()[2].th, 160.0);

    // The withheld row and the rejected one are not drawn as isochores.
    const quenwell::diagram::PlotData& isochores = *figures.isochores();
    EXPECT_EQ(isochores.isochores().size(), 2u);
    EXPECT_EQ(isochores.notPlotted(), 2u);
    EXPECT_EQ(isochores.groupColumn(), "FIA");

    const std::vector<GroupSummary> groups = figures.summarizer()->Finish();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].rows, 2u);
    EXPECT_EQ(groups[1].rows, 2u);
    EXPECT_EQ(groups[1].computedRows, 1u);
}

// Without a summary part the summarizer (which a Th-salinity diagram reads
// its Th from) keeps no values, and a diagram without groups has one.
TEST(TableFigures, APlainDiagramKeepsNoSummaryValues)
{
    const Record header = Row({"Tm-HH", "Tm-ice"});
    TableJobSearch search = SetUpTableJob(header, ',', TableOptions{}, {false, false, false});
    ASSERT_TRUE(search.job);
    TableFigures figures(*search.job, {false, true, false}, "plain.csv");
    EXPECT_EQ(figures.summarizer(), nullptr);
    EXPECT_EQ(figures.isochores(), nullptr);
    const Record r = Row({"-25", "-10"});
    figures.Add(r, EvaluateRow(r, search.job->setup.layout));
    EXPECT_FALSE(figures.hasTh());
    EXPECT_FALSE(figures.points()->grouped());
    EXPECT_TRUE(std::isnan(figures.points()->points()[0].th));
}

}  // namespace
