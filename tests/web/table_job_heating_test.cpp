// The page's table with the heating stage against quenwell-batch --heating:
// the same table, trapping values, model and summary give the same bytes; a
// trapping value that is not a number, or a model of no known name, is
// refused before any output.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cli/batch.h"
#include "cli/batch_summary.h"
#include "tests/cli/cli_test_support.h"
#include "tests/web/open_table.h"
#include "web/engine/table_job.h"

namespace {

using quenwell::test::OpenTable;

struct Case {
    const char* name;
    std::string input;
    const char* trapT;  // "" for none
    const char* trapP;
    const char* eos;    // "" for the default
};

struct Output {
    std::string table, summary;
};

Output ThroughThePage(const Case& c)
{
    const std::string t = c.trapT, p = c.trapP, eos = c.eos;
    EXPECT_EQ(OpenTable(c.input, {{"heating", "1"}, {"trap-t", t}, {"trap-p", p}, {"eos", eos}}), 0)
        << qw_table_message();
    while (qw_table_step(1000) == 0) {
    }
    Output out;
    out.table.assign(qw_table_output(), qw_table_output_size());
    const char* summary = qw_table_summary_csv();  // made by this call, sized after it
    out.summary.assign(summary, qw_table_summary_csv_size());
    qw_table_close();
    return out;
}

Output ThroughTheBatchTool(const Case& c, const quenwell::test::ScratchDir& scratch)
{
    quenwell::test::WriteFile(scratch.Path("in.csv"), c.input);
    quenwell::cli::Options options;
    options.input = scratch.Path("in.csv");
    options.output = scratch.Path("out.csv");
    options.summary = scratch.Path("summary.csv");
    options.heating = true;
    if (*c.trapT)
        options.trapT = std::stod(c.trapT);
    if (*c.trapP)
        options.trapP = std::stod(c.trapP);
    if (*c.eos)
        options.eos = quenwell::table::ParseHeatingModel(c.eos);
    quenwell::cli::BatchSummary summary(options);
    EXPECT_NE(quenwell::cli::RunBatch(options, {&summary}), quenwell::cli::kFailed);
    return {quenwell::test::ReadFile(scratch.Path("out.csv")),
            quenwell::test::ReadFile(scratch.Path("summary.csv"))};
}

TEST(TableJobHeating, SameBytesAsTheBatchTool)
{
    const quenwell::test::ScratchDir scratch("quenwell-table-job-heating-test");
    const std::string table = "Sample,Tm-HH,Tm-ice,Th\nA,-21.2,-5,250\nB,-25,-10,150\n"
                              "C,-21.2,-0.5,381\nD,-21.2,-5,n.d.\nE,-60,-5,200\n";
    const Case kCases[] = {
        {"no trapping value", table, "", "", ""},
        {"both trapping values", table, "400", "1000", ""},
        {"semicolons and decimal commas", "Tm-HH;Tm-ice;Th(LV)\r\n-21,2;-5;250\r\n", "400", "", ""},
        {"the empirical set", table, "400", "1000", "bodnar"},
        {"the Driesner model named", table, "400", "1000", "driesner"},
    };
    for (const Case& c : kCases) {
        const Output page = ThroughThePage(c);
        const Output batch = ThroughTheBatchTool(c, scratch);
        EXPECT_EQ(page.table, batch.table) << c.name;
        EXPECT_EQ(page.summary, batch.summary) << c.name;
    }
    // Without the heating stage again: the plain table.
    const std::string plain = "Tm-HH,Tm-ice,Th\n-21.2,-5,250\n";
    ASSERT_EQ(OpenTable(plain), 0);
    while (qw_table_step(1000) == 0) {
    }
    EXPECT_EQ(std::string(qw_table_output(), qw_table_output_size()),
              "Tm-HH,Tm-ice,Th,XNaCl,Salinity_wt%,NaCl_wt%,CaCl2_wt%,Branch,Warning\n"
              "-21.2,-5,250,1.00,7.86,7.86,0.00,NaCl-H2O,\n");
    qw_table_close();
}

TEST(TableJobHeating, RefusesATrappingValueThatIsNotANumber)
{
    const std::string table = "Tm-HH,Tm-ice,Th\n-21.2,-5,250\n";
    const struct {
        const char* trapT;
        const char* eos;
        const char* message;
    } cases[] = {
        {"400 C", "", "Trapping temperature (°C) must be a number, not '400 C'"},
        // beyond the model's isochores, refused as quenwell-batch --trap-t is
        {"700.5", "bodnar",
         "Trapping temperature (°C) must be at most 700 °C, the top of the isochores' range, "
         "not '700.5'"},
        {"1000.5", "",
         "Trapping temperature (°C) must be at most 1000 °C, the top of the Driesner model's "
         "range, not '1000.5'"},
        {"", "steam", "Model must be driesner (the default) or bodnar, not 'steam'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenTable(table, {{"heating", "1"}, {"trap-t", c.trapT}, {"eos", c.eos}}), 1);
        EXPECT_STREQ(qw_table_message(), c.message);
        EXPECT_EQ(qw_table_output_size(), 0u);
        qw_table_close();
    }
}

// The page words a header that does not suit the heating stage in its own
// terms: its Th column field, not an option, names the column.
TEST(TableJobHeating, AHeaderWithoutItsThColumnIsWordedForThePage)
{
    struct {
        std::string table;
        const char* message;
    } const cases[] = {
        {"Tm-HH,Tm-ice\n-21.2,-5\n",
         "no Th column in the header (looked for Th, Th(LV), Th_tot, Th tot, Thtot, Th-tot); "
         "name it in Th column (the header was read as comma-separated; Delimiter sets another)"},
        {"Tm-HH,Tm-ice,Th,th\n-21.2,-5,250,250\n",
         "columns 3 and 4 could both be Th; choose one in Th column (the header was read as "
         "comma-separated; Delimiter sets another)"},
        {"Tm-HH,Tm-ice,Th\n-21.2,-5,250\n", nullptr},
    };
    for (const auto& c : cases) {
        if (!c.message) {
            // Named in the field: the column is read.
            EXPECT_EQ(OpenTable(c.table, {{"heating", "1"}, {"th", "Th"}}), 0) << qw_table_message();
            qw_table_close();
            continue;
        }
        EXPECT_EQ(OpenTable(c.table, {{"heating", "1"}}), 1);
        EXPECT_STREQ(qw_table_message(), c.message);
        qw_table_close();
    }
}

}  // namespace
