/*
 * Turns stored cell values into text: plain numbers, day serials shown through a number format,
 * and ISO-style dates and durations. Numbers go through StoredNumber, which parses, and
 * NumberText, which lays out the digits. For serials, the format's code or built-in id is first
 * reduced to a DateParts, which SerialDateText then takes. Serials and ODS values alike become
 * whole seconds, since 1970-01-01 for dates or a plain count for durations, and DateTimeText
 * writes them. Values that cannot be read or dated give nullopt, and no state is kept between
 * calls.
 */
#include "workbook/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quenwell::workbook {
namespace {

// Days from 1970-01-01 to a civil date, and back (H. Hinnant's algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day comes last and month lengths need no leap-year
    // case; January and February belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // 153 is the days in the five months from March to July, a pattern that repeats from August; 1
    // March gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// Seconds since 1970-01-01 as the parts asked for; hours of a duration
// (kTime) run past 24.
std::optional<std::string> DateTimeText(long long seconds, DateParts parts)
{
    char text[48];
    // Rounds down rather than toward zero, so that -1 is day -1 with 86399 seconds in it, not day
    // 0 with a negative time.
    const long long day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const long long inDay = seconds - day * 86400;
    // The count is not split into days here: 90000 seconds give 25:00:00.
    if (parts == DateParts::kTime) {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
        return std::string(text);
    }
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    // Only four-digit years are written, which also catches dates that an epoch shift has moved
    // past 9999.
    if (y < 1000 || y > 9999)
        return std::nullopt;
    if (parts == DateParts::kDate)
        std::snprintf(text, sizeof text, "%04lld-%02u-%02u", y, m, d);
    else
        std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d,
                      inDay / 3600, inDay / 60 % 60, inDay % 60);
    return std::string(text);
}

// A run of digits at `p`, at most `most` of them and at least one.
bool Digits(std::string_view& s, std::size_t most, long long& value)
{
    // Digits past the limit stay in the view, so the caller's check for a separator refuses them:
    // with a limit of 4, "12024-" leaves "4-". The limit also keeps the value from overflowing.
    std::size_t n = 0;
    value = 0;
    while (n < s.size() && n < most && s[n] >= '0' && s[n] <= '9')
        value = value * 10 + (s[n++] - '0');
    s.remove_prefix(n);
    return n > 0;
}

// Seconds with an optional fraction ("05", "05.5"), rounded half up to the
// second.
bool Seconds(std::string_view& s, long long& value)
{
    if (!Digits(s, 12, value))
        return false;
    if (!s.empty() && s[0] == '.') {
        s.remove_prefix(1);
        if (s.empty() || s[0] < '0' || s[0] > '9')
            return false;
        // The first fraction digit alone settles rounding half up; the others are only passed
        // over. The result can be 60, from "59.5", so callers must accept it.
        if (s[0] >= '5')
            ++value;
        while (!s.empty() && s[0] >= '0' && s[0] <= '9')
            s.remove_prefix(1);
    }
    return true;
}

}  // namespace

// The value must be finite, as StoredNumber ensures. Layout follows JavaScript's number-to-string
// rules, apart from the decimal mark.
std::string NumberText(double value, bool decimalComma)
{
    // Negative zero compares equal too, so it loses its sign.
    if (value == 0)
        return "0";
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double, and
    // the scientific form always has an 'e' to split at.
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
    const bool negative = s[0] == '-';
    const std::size_t e = s.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    // n is where the decimal mark falls among the k digits: 123.45 comes as 1.2345e+02, so k is 5
    // and n is 3, giving "123", the mark and "45".
    const int n = exponent + 1;
    const char point = decimalComma ? ',' : '.';
    std::string text = negative ? "-" : "";
    // A whole number is padded with zeros: 100 has the one digit "1" and n = 3, so two zeros
    // follow.
    if (k <= n && n <= 21) {
        text += digits;
        text.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n));
        text += point;
        // Small values get zeros after the mark: 0.00012 has n = -3, hence three zeros before
        // "12". At n = -6, as for 1.5e-7, the exponent form takes over.
        text += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += '0';
        text += point;
        text.append(static_cast<std::size_t>(-n), '0');
        text += digits;
    } else {
        text += digits[0];
        if (k > 1) {
            text += point;
            text += digits.substr(1);
        }
        text += 'e';
        text += n - 1 >= 0 ? '+' : '-';
        text += std::to_string(std::abs(n - 1));
    }
    return text;
}

std::optional<double> StoredNumber(std::string_view stored)
{
    // Blanks around the number are allowed, as XML attribute values may have.
    while (!stored.empty() && (stored.front() == ' ' || stored.front() == '\t' ||
                               stored.front() == '\n' || stored.front() == '\r'))
        stored.remove_prefix(1);
    while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\t' ||
                               stored.back() == '\n' || stored.back() == '\r'))
        stored.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!stored.empty() && stored.front() == '+')
        stored.remove_prefix(1);
    double value = 0;
    const char* const end = stored.data() + stored.size();
    const std::from_chars_result r = std::from_chars(stored.data(), end, value);
    // The whole text must be used up, so "12abc" is refused. from_chars also reads "inf" and
    // "nan", which the finite check turns away.
    if (stored.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reformatting drops storage noise: "0.10000000000000001" comes out as "0.1".
std::optional<std::string> StoredNumberText(std::string_view stored, bool decimalComma)
{
    const std::optional<double> value = StoredNumber(stored);
    if (!value)
        return std::nullopt;
    return NumberText(*value, decimalComma);
}

DateParts DatePartsOfFormatCode(std::string_view code)
{
    bool date = false, time = false, month = false;
    // Only the first section (positive numbers) says how the cell is shown.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            // Quoted text is literal, so its letters must not count as date parts.
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is, or is padding
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;  // [h], [mm], [ss]: a duration
            i = close;
        } else {
            // Setting bit 0x20 lowercases ASCII letters, so both cases match.
            switch (c | 0x20) {
            case 'y': case 'd': date = true; break;
            case 'h': case 's': time = true; break;
            case 'm': month = true; break;
            default: break;
            }
        }
    }
    // Decided after the scan, since an m may come before the s that makes it minutes, as in
    // "mm:ss".
    if (month && !time)
        date = true;  // a month's m; with h or s it is a minute's
    if (date && time)
        return DateParts::kDateTime;
    return date ? DateParts::kDate : time ? DateParts::kTime : DateParts::kNone;
}

DateParts DatePartsOfBuiltInFormat(long id)
{
    if (id >= 14 && id <= 17)
        return DateParts::kDate;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateParts::kTime;
    if (id == 22)
        return DateParts::kDateTime;
    return DateParts::kNone;
}

std::optional<std::string> SerialDateText(double serial, DateParts parts, bool system1904)
{
    // Written as a negation so that NaN is refused as well.
    if (!(serial >= 0 && serial < 2958466))  // up to 9999-12-31
        return std::nullopt;
    // Rounding to seconds before splitting off the day lets a time just short of midnight carry
    // into the next day.
    const long long total = std::llround(serial * 86400);
    // Durations leave before the calendar is consulted, so 0.5 gives 12:00:00 although day 0 has
    // no date below, and 1.5 gives 36:00:00.
    if (parts == DateParts::kTime && total < 86400LL * 1000000)
        return DateTimeText(total, DateParts::kTime);
    long long day = total / 86400;
    const long long inDay = total % 86400;
    long long epoch = 0;
    if (system1904) {
        epoch = DaysFromCivil(1904, 1, 1);
    } else if (day >= 61) {
        // The 1900 system counts a 29 February 1900 that never was, as serial 60. Later serials
        // therefore need an epoch one day earlier: 59 is 1900-02-28 and 61 is 1900-03-01.
        epoch = DaysFromCivil(1899, 12, 30);
    } else if (day >= 1 && day < 60) {
        epoch = DaysFromCivil(1899, 12, 31);
    } else {
        return std::nullopt;  // day 0 and Excel's 1900-02-29
    }
    day += epoch;
    return DateTimeText(day * 86400 + inDay, parts);
}

std::optional<std::string> OdsDateText(std::string_view value)
{
    std::string_view s = value;
    long long y = 0, m = 0, d = 0;
    if (!Digits(s, 4, y) || s.empty() || s[0] != '-')
        return std::nullopt;
    s.remove_prefix(1);
    if (!Digits(s, 2, m) || s.empty() || s[0] != '-')
        return std::nullopt;
    s.remove_prefix(1);
    if (!Digits(s, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    long long seconds = 0;
    const bool withTime = !s.empty();
    if (withTime) {
        long long h = 0, min = 0, sec = 0;
        if (s[0] != 'T')
            return std::nullopt;
        s.remove_prefix(1);
        if (!Digits(s, 2, h) || s.empty() || s[0] != ':')
            return std::nullopt;
        s.remove_prefix(1);
        if (!Digits(s, 2, min) || s.empty() || s[0] != ':')
            return std::nullopt;
        s.remove_prefix(1);
        // Second 60 is let through for rounded fractions; it carries in the sum, so 23:59:59.5
        // becomes midnight of the next day.
        if (!Seconds(s, sec) || !s.empty() || h > 23 || min > 59 || sec > 60)
            return std::nullopt;
        seconds = (h * 60 + min) * 60 + sec;
    }
    const long long day = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    return DateTimeText(day * 86400 + seconds, withTime ? DateParts::kDateTime : DateParts::kDate);
}

std::optional<std::string> OdsTimeText(std::string_view value)
{
    std::string_view s = value;
    if (s.empty() || s[0] != 'P')
        return std::nullopt;
    s.remove_prefix(1);
    long long seconds = 0, n = 0;
    if (!s.empty() && s[0] != 'T') {
        if (!Digits(s, 7, n) || s.empty() || s[0] != 'D')
            return std::nullopt;
        s.remove_prefix(1);
        // Days are folded into the hours: P1DT2H gives 26:00:00.
        seconds = n * 86400;
    }
    if (s.empty() || s[0] != 'T')
        return std::nullopt;
    s.remove_prefix(1);
    bool any = false;
    // Units are tried in this fixed order and each may be absent, but one out of order is left
    // over and refused below, as in PT5M2H.
    for (const char unit : {'H', 'M', 'S'}) {
        std::string_view before = s;
        if (unit == 'S' ? !Seconds(s, n) : !Digits(s, 9, n))
            continue;
        if (s.empty() || s[0] != unit) {
            // The number belongs to a later unit, so it is put back: in PT5M the 5 is read for
            // hours first, then again for minutes.
            s = before;
            continue;
        }
        s.remove_prefix(1);
        seconds += n * (unit == 'H' ? 3600 : unit == 'M' ? 60 : 1);
        any = true;
    }
    // At least one unit must follow the T, so a bare "PT" is refused.
    if (!any || !s.empty())
        return std::nullopt;
    return DateTimeText(seconds, DateParts::kTime);
}

}  // namespace quenwell::workbook
