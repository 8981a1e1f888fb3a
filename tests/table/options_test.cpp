// The table options: each value read once, by its row; the errors as data,
// worded without the option's name; the rows as the page's schema.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "table/options.h"

namespace {

using quenwell::table::OptionError;
using quenwell::table::OptionId;
using quenwell::table::TableOptions;

// An option's ID doubles as its index in the table, so a row inserted out of order would make a
// lookup by ID return another option's row. Comparing addresses shows that both lookups hand out
// the table's own row and not a copy.
TEST(TableOptions, RowsAreInTheOrderOfTheirIds)
{
    const auto& rows = quenwell::table::TableOptionDescriptors();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].id), i) << rows[i].name;
        EXPECT_EQ(&quenwell::table::DescriptorOf(rows[i].id), &rows[i]);
        EXPECT_EQ(quenwell::table::FindTableOption(rows[i].name), &rows[i]);
    }
    // A single character looks up the short form of an option, a string its long name. An unknown
    // name gives a null pointer.
    EXPECT_EQ(quenwell::table::FindTableOption('d')->id, OptionId::kDelimiter);
    EXPECT_EQ(quenwell::table::FindTableOption("output"), nullptr);  // a file: the tool's
}

TEST(TableOptions, RefusedValuesAreDescribedWithoutTheOptionsName)
{
    // The values sit close to the limits: 18 digits is one above 17, and a sigma of 11 is one
    // above 10. In the consistency case the message quotes just the part that failed, 'Tm-ice',
    // and not the valid "Th=15" before it. An empty value for group is its own fault, kNeedsValue,
    // because no text was given that could be quoted.
    const struct {
        const char* option;
        const char* value;
        OptionError::Fault fault;
        const char* text;
    } cases[] = {
        {"digits", "18", OptionError::Fault::kInvalid,
         "must be a whole number from 0 to 17, not '18'"},
        {"sigma", "11", OptionError::Fault::kInvalid,
         "must be a number of degrees C from 0 to 10, not '11'"},
        {"system", "ternary", OptionError::Fault::kInvalid,
         "must be h2o-nacl-cacl2 (the default) or h2o-nacl, not 'ternary'"},
        {"eos", "steam", OptionError::Fault::kInvalid,
         "must be driesner (the default) or bodnar, not 'steam'"},
        {"plot-type", "pie", OptionError::Fault::kInvalid,
         "must be salinity-xnacl, ternary, th-salinity or isochores, not 'pie'"},
        {"summary-style", "short", OptionError::Fault::kInvalid, "must be full or paper, not 'short'"},
        {"consistency", "Th=15;Tm-ice", OptionError::Fault::kInvalid,
         "must be QUANTITY=WIDTH with a WIDTH of 0 or more, such as Th=15, not 'Tm-ice'"},
        {"trap-p", "1 kbar", OptionError::Fault::kInvalid,
         "must be a trapping pressure in bar, not '1 kbar'"},
        {"group", "", OptionError::Fault::kNeedsValue, "needs a column name"},
        {"heating", "maybe", OptionError::Fault::kInvalid, "must be given alone, or 1, true, yes, 0, false or no, not 'maybe'"},
        {"colour", "red", OptionError::Fault::kUnknownOption, "'colour' is no table option"},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh options, so an earlier value cannot influence a later
        // refusal.
        TableOptions options;
        const std::optional<OptionError> error =
            quenwell::table::SetTableOption(options, c.option, c.value);
        // SetTableOption() returns an empty optional on success, so a value here means refusal. It
        // is asserted because the next lines dereference it.
        ASSERT_TRUE(error) << c.option;
        EXPECT_EQ(error->fault, c.fault) << c.option;
        EXPECT_EQ(quenwell::table::Describe(*error), c.text) << c.option;
    }
}

TEST(TableOptions, ValuesAreReadIntoTheirFields)
{
    TableOptions o;
    // All values go into the same object in this order, so the second consistency value meets the
    // result of the first. An empty value for decimal-comma stands for the option given alone.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"delimiter", "tab"},
             {"decimal-comma", ""},
             {"digits", "4"},
             {"sigma", "0.1"},
             {"consistency", " Th=15 ; Salinity_wt%=2,"},
             {"consistency", "Tm-ice=0.5"},
             {"heating", "1"},
             {"reverse", "0"},
             {"trap-t", "400,5"},  // a field's decimal comma, as in every field
             {"system", " H2O-NaCl "},
         })
        ASSERT_FALSE(quenwell::table::SetTableOption(o, name, value)) << name;
    EXPECT_EQ(o.delimiter, '\t');
    EXPECT_EQ(o.decimalComma, true);
    EXPECT_EQ(o.digits, 4);
    EXPECT_EQ(o.sigma, 0.1);
    // The first text gives two entries, since its trailing comma adds none, and the second text
    // appends a third instead of replacing them. Spaces around the separator are dropped, so the
    // name in entry 1 compares equal without them.
    ASSERT_EQ(o.consistency.size(), 3u);
    EXPECT_EQ(o.consistency[1].quantity, "Salinity_wt%");
    // The texts are kept in a list parallel to the parsed entries, so index 2 is the entry from
    // the second value.
    EXPECT_EQ(o.consistencyTexts[2], "Tm-ice=0.5");
    EXPECT_TRUE(o.heating);
    EXPECT_FALSE(o.reverse);
    EXPECT_EQ(o.trapT, 400.5);
    // The value was given as " H2O-NaCl ", so neither the surrounding spaces nor the letter case
    // count.
    EXPECT_EQ(o.system, quenwell::FluidSystem::H2ONaCl);
}

// A value is taken whole or not at all, so a caller can report the error and go on with the
// options it had.
TEST(TableOptions, ARefusedValueChangesNothing)
{
    TableOptions o;
    ASSERT_FALSE(quenwell::table::SetTableOption(o, "consistency", "Th=15"));
    // The first part, "Tm-ice=1", is valid and the second, "x", is not. The size stays 1, which
    // shows that the valid part was not stored before the failure was found.
    EXPECT_TRUE(quenwell::table::SetTableOption(o, "consistency", "Tm-ice=1;x"));
    EXPECT_EQ(o.consistency.size(), 1u);
    EXPECT_TRUE(quenwell::table::SetTableOption(o, "digits", "x"));
    // 2 is the default number of digits, untouched by the refused text.
    EXPECT_EQ(o.digits, 2);
}

// The upper limit depends on the chosen model, which may be set after the temperature. Setting 800
// therefore succeeds, and the comparison waits for CheckTableOptions(), to be called once all
// options are in.
TEST(TableOptions, ATrappingTemperatureIsCheckedAgainstTheModelsTop)
{
    TableOptions o;
    ASSERT_FALSE(quenwell::table::SetTableOption(o, "trap-t", "800"));
    EXPECT_FALSE(quenwell::table::CheckTableOptions(o));  // the Driesner model: 1000
    // Changing the model alone turns the same 800 from valid into too high, since the limit drops
    // from 1000 to 700.
    ASSERT_FALSE(quenwell::table::SetTableOption(o, "eos", "bodnar"));
    const std::optional<OptionError> error = quenwell::table::CheckTableOptions(o);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault, OptionError::Fault::kAboveModelTop);
    EXPECT_EQ(quenwell::table::Describe(*error),
              "must be at most 700 degrees C, the top of the isochores' range, not '800'");
}

TEST(TableOptions, TheSchemaNamesEveryOptionWithItsChoices)
{
    const std::string schema = quenwell::table::TableOptionsSchemaJson();
    EXPECT_EQ(schema.front(), '[');
    EXPECT_EQ(schema.back(), ']');
    // Goes through the table itself, so a new option is covered without a change here. The search
    // includes the opening brace, which requires name to be the first key of each entry.
    for (const auto& d : quenwell::table::TableOptionDescriptors())
        EXPECT_NE(schema.find(std::string("{\"name\":\"") + d.name + "\""), std::string::npos)
            << d.name;
    // This is a comparison of text and not of parsed JSON, so the order of the keys and the
    // absence of spaces are part of what is checked.
    EXPECT_NE(schema.find("\"name\":\"system\",\"kind\":\"choice\",\"argument\":\"SYSTEM\","
                          "\"choices\":[\"h2o-nacl-cacl2\",\"h2o-nacl\"],\"repeatable\":false,"
                          "\"default\":\"h2o-nacl-cacl2\""),
              std::string::npos);
    // A quote and a line end inside a help text are escaped.
    EXPECT_NE(schema.find("decimal comma (\\\"-21,2\\\")"), std::string::npos);
    // A raw line end inside a JSON string would be invalid, and the schema as a whole is written
    // on one line.
    EXPECT_EQ(schema.find('\n'), std::string::npos);
}

TEST(TableOptions, HelpBlocksStartTheirTextInColumn24)
{
    // The 17 characters of the option part are padded with 7 spaces to reach column 24.
    EXPECT_EQ(quenwell::table::HelpBlock(quenwell::table::DescriptorOf(OptionId::kHH)),
              "      --hh COLUMN       the header name of the Tm-HH column\n");
    // This option part is exactly 24 characters long, so two spaces follow and the text starts at
    // column 26 on the same line. Further lines of the text go back to column 24.
    EXPECT_EQ(quenwell::table::HelpBlock("      --no-decimal-comma", "a\nb"),
              "      --no-decimal-comma  a\n                        b\n");
    // At 27 characters the option part is past the column, so the text moves to a line of its own.
    EXPECT_EQ(quenwell::table::HelpBlock("      --summary-style STYLE", "a"),
              "      --summary-style STYLE\n                        a\n");
}

}  // namespace

// Options given where they do not apply, as data: the first in each rule,
// with what excludes it; none where everything given applies.
TEST(TableOptions, OptionsThatDoNotApplyAreNamedWithWhatExcludesThem)
{
    using quenwell::FluidSystem;
    // Lets each case write its options inline: it starts from the defaults, applies the given
    // changes and returns the result by value.
    const auto with = [](auto set) {
        TableOptions o;
        set(o);
        return o;
    };
    // A case with no option expects no error; its because and value are then fillers that are not
    // compared. Where the system is what excludes an option, value holds the system's name, even
    // for the halite case that leaves the system at its default. The case with both a Tm-HH column
    // and a sigma expects just the first of them to be reported.
    const struct {
        const char* name;
        TableOptions options;
        std::optional<OptionId> option;
        OptionId because;
        const char* value;
    } cases[] = {
        {"a plain table", TableOptions{}, std::nullopt, OptionId::kReverse, ""},
        {"--hh and --sigma with --reverse",
         with([](TableOptions& o) { o.reverse = true; o.sigma = 0.1; o.hhColumn = "HH"; }),
         OptionId::kHH, OptionId::kReverse, ""},
        {"h2o-nacl reversed",
         with([](TableOptions& o) { o.reverse = true; o.system = FluidSystem::H2ONaCl; }),
         OptionId::kSystem, OptionId::kReverse, "h2o-nacl"},
        {"--trap-p without --heating", with([](TableOptions& o) { o.trapP = 500; }),
         OptionId::kTrapP, OptionId::kHeating, ""},
        {"--th with --heating", with([](TableOptions& o) { o.heating = true; o.thColumn = "T"; }),
         std::nullopt, OptionId::kReverse, ""},
        {"--tm-hh-unobserved with h2o-nacl",
         with([](TableOptions& o) {
             // The exclusion is reported from the side of the dependent option: option is
             // kTmHHUnobserved and because is kSystem. In the reversed case above, the system is
             // itself the option that does not apply.
             o.system = FluidSystem::H2ONaCl;
             o.unobservedHH = quenwell::table::UnobservedHH::kReport;
         }),
         OptionId::kTmHHUnobserved, OptionId::kSystem, "h2o-nacl"},
        {"--halite in the default system", with([](TableOptions& o) { o.haliteColumn = "Tm"; }),
         OptionId::kHalite, OptionId::kSystem, "h2o-nacl-cacl2"},
        {"--halite with h2o-nacl",
         with([](TableOptions& o) { o.system = FluidSystem::H2ONaCl; o.haliteColumn = "Tm"; }),
         std::nullopt, OptionId::kReverse, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OptionError> e = quenwell::table::CheckOptionsApply(c.options);
        // Compares presence before content, so that past the next check both optionals are known
        // to hold a value.
        ASSERT_EQ(e.has_value(), c.option.has_value());
        if (!e)
            continue;
        EXPECT_EQ(e->fault, OptionError::Fault::kDoesNotApply);
        EXPECT_EQ(e->option, *c.option);
        EXPECT_EQ(e->because, c.because);
        EXPECT_EQ(e->value, c.value);
    }
    // A reverse table reads by the delimiter, the decimal mark and the
    // digits alone.
    TableOptions asked = with([](TableOptions& o) {
        // Two settings that a reverse table uses and two that it does not. reverse itself is left
        // unset, so the check below shows that ForReverseTable() turns it on.
        o.delimiter = ';';
        o.digits = 4;
        o.sigma = 0.2;
        o.heating = true;
    });
    const TableOptions reverse = quenwell::table::ForReverseTable(asked);
    EXPECT_TRUE(reverse.reverse);
    EXPECT_EQ(reverse.delimiter, ';');
    EXPECT_EQ(reverse.digits, 4);
    // sigma is optional, so false means that it is unset again and not that it is zero.
    EXPECT_FALSE(reverse.sigma);
    EXPECT_FALSE(reverse.heating);
    // With the settings that do not apply dropped, the result passes the same check that refuses
    // them when they are given together with reverse.
    EXPECT_FALSE(quenwell::table::CheckOptionsApply(reverse));
}
