// A stored cell's text: numbers in the shortest form that reads back (laid
// out as JavaScript writes them, which the web page's reader does), dates
// and durations in ISO 8601.
#include "workbook/cell_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quenwell::workbook {
namespace {

// Each row is checked in both directions: the value must print as the text, and the text must
// parse back to the value.
TEST(NumberText, ShortestRoundTripLaidOutAsJavaScriptDoes)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-21.2, "-21.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "0"},
        {-8, "-8"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345680000"},  // below 1e21: written out
        {0.000001234, "0.000001234"},                        // down to 1e-6: written out
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value, false), c.text) << c.text;
        // Reading the expected text back catches a row typed with too few digits. The -0.0 row
        // passes although its text drops the sign, because 0 and -0.0 compare equal.
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
    EXPECT_EQ(NumberText(-21.25, true), "-21,25");
    // Only the decimal point turns into a comma; the exponent is left alone.
    EXPECT_EQ(NumberText(1.5e-7, true), "1,5e-7");
}

TEST(StoredNumberText, ReadsWhatCellsStoreAndNothingElse)
{
    // Going through a double drops the stored form's trailing noise: -2.2300000000000001E1 and
    // -22.3 are the same double, so the shorter text comes out.
    EXPECT_EQ(StoredNumberText("-2.2300000000000001E1", false), "-22.3");
    EXPECT_EQ(StoredNumberText(" 15 ", false), "15");
    // strtod alone would accept inf, nan and 0x10 and stop at the comma in 1,5, so acceptance has
    // to be stricter than that. 1e400 is well formed but overflows a double.
    for (const char* text : {"", "n.d.", "1,5", "inf", "nan", "1e400", "0x10", "--1"})
        EXPECT_EQ(StoredNumberText(text, false), std::nullopt) << text;
}

// Bracketed parts differ: [h] counts as time, while the letters in [Red] or [$-409] must not count
// as date parts.
TEST(DateParts, FromFormatCodes)
{
    const struct {
        const char* code;
        DateParts parts;
    } cases[] = {
        {"General", DateParts::kNone},
        {"0.00", DateParts::kNone},
        {"yyyy-mm-dd", DateParts::kDate},
        {"mmm", DateParts::kDate},
        {"hh:mm", DateParts::kTime},     // m beside h is minutes
        {"[h]:mm:ss", DateParts::kTime},
        {"yyyy\\-mm\\-dd\\ hh:mm", DateParts::kDateTime},
        {"0.0\" days\"", DateParts::kNone},  // quoted text is not looked at
        {"[Red]0.00;[Blue]-0.00", DateParts::kNone},
        {"[$-409]d-mmm-yy", DateParts::kDate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatePartsOfFormatCode(c.code), c.parts) << c.code;
    EXPECT_EQ(DatePartsOfBuiltInFormat(14), DateParts::kDate);
    EXPECT_EQ(DatePartsOfBuiltInFormat(22), DateParts::kDateTime);
    EXPECT_EQ(DatePartsOfBuiltInFormat(2), DateParts::kNone);
}

TEST(SerialDateText, BothDateSystemsToTheSecond)
{
    EXPECT_EQ(SerialDateText(45352, DateParts::kDate, false), "2024-03-01");
    EXPECT_EQ(SerialDateText(45352.520833333336, DateParts::kDateTime, false), "2024-03-01 12:30:00");
    // With true, days count from 1904, 1462 days later than the other system: 45352 - 1462 = 43890
    // is the same date.
    EXPECT_EQ(SerialDateText(43890, DateParts::kDate, true), "2024-03-01");
    EXPECT_EQ(SerialDateText(59, DateParts::kDate, false), "1900-02-28");
    EXPECT_EQ(SerialDateText(61, DateParts::kDate, false), "1900-03-01");
    // 0.99999999 of a day is 86399.999 s, which rounds to 86400 and stays 24:00:00 instead of
    // wrapping to 00:00:00.
    EXPECT_EQ(SerialDateText(0.99999999, DateParts::kTime, false), "24:00:00");
    EXPECT_EQ(SerialDateText(1.5, DateParts::kTime, false), "36:00:00");  // a duration
    // Serial 60 is 29 February 1900, a day that never existed, hence the jump from 59 to 61 above.
    // 3e6 falls after the year 9999.
    for (const double serial : {60.0, 0.0, -1.0, 3e6})
        EXPECT_EQ(SerialDateText(serial, DateParts::kDate, false), std::nullopt) << serial;
}

TEST(OdsDateText, DatesAndDurations)
{
    EXPECT_EQ(OdsDateText("2024-03-01"), "2024-03-01");
    EXPECT_EQ(OdsDateText("2024-03-01T12:30:00"), "2024-03-01 12:30:00");
    // The half second rounds up and carries through to the year.
    EXPECT_EQ(OdsDateText("2024-12-31T23:59:59.5"), "2025-01-01 00:00:00");
    EXPECT_EQ(OdsTimeText("PT12H30M00S"), "12:30:00");
    EXPECT_EQ(OdsTimeText("PT36H"), "36:00:00");
    // The day adds 24 hours, and 1.5 s rounds to 2.
    EXPECT_EQ(OdsTimeText("P1DT0H0M1.5S"), "24:00:02");
    for (const char* text : {"", "2024-3", "2024-13-01", "2024-03-01 12:00", "yesterday"})
        EXPECT_EQ(OdsDateText(text), std::nullopt) << text;
    for (const char* text : {"", "12:30", "PT", "PT5X", "-PT1H"})
        EXPECT_EQ(OdsTimeText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace quenwell::workbook
