// A cell's stored value as the text of a CSV cell: numbers in the shortest
// form that reads back to the same double (laid out as JavaScript's
// Number.prototype.toString does, so that the web page's reader writes the
// same text), dates and times in ISO 8601.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenwell::workbook {

/// The shortest text of `value` that reads back to it: "21.5", "-0.001",
/// "1e+21", "1.5e-7"; "0" for both zeros. `decimalComma` writes ',' for the
/// decimal point. Not for NaN or infinity, which no cell stores.
std::string NumberText(double value, bool decimalComma);

/// The number a cell stores as text ("21.5", " 2.15E1"); nothing when it
/// is not a finite number.
std::optional<double> StoredNumber(std::string_view stored);

/// The stored text of a number ("21.5", "2.15E1") as NumberText writes it;
/// nothing when it is not a finite number.
std::optional<std::string> StoredNumberText(std::string_view stored, bool decimalComma);

/// What a number format shows of a number: the number itself, or a date,
/// a time of day (or a duration), or both.
enum class DateParts { kNone, kDate, kTime, kDateTime };

/// What an .xlsx format code shows: dates for y, d or a month's m, times
/// for h, s or a minute's m; text in quotes, after a backslash and in
/// brackets other than [h], [m] and [s] is not looked at.
DateParts DatePartsOfFormatCode(std::string_view code);
/// The same for the formats an .xlsx file numbers without writing them.
DateParts DatePartsOfBuiltInFormat(long id);

/// An .xlsx serial date (days since 1899-12-30, or since 1904-01-01 in a
/// workbook of the 1904 system) as "YYYY-MM-DD", "HH:MM:SS" (hours past 24
/// for a duration) or both, to the nearest second; nothing when it is no
/// date (below 1, Excel's phantom 1900-02-29, after 9999).
std::optional<std::string> SerialDateText(double serial, DateParts parts, bool system1904);

/// An .ods date ("2024-03-01", "2024-03-01T12:30:00.5") as "2024-03-01" or
/// "2024-03-01 12:30:01", and a duration ("PT12H30M00S") as "12:30:00";
/// nothing when the text is not one.
std::optional<std::string> OdsDateText(std::string_view value);
std::optional<std::string> OdsTimeText(std::string_view value);

}  // namespace quenwell::workbook
