#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quenwell {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLenientSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// Scans a decimal number that starts at text[pos]: an optional sign, digits
// with at most one point (at least one digit), an optional exponent whose
// letter counts only when digits follow it. On success stores the value and
// returns the position just past the number; returns npos when no number
// starts at pos.
std::size_t ScanNumber(std::string_view text, std::size_t pos, double& value)
{
    const std::size_t n = text.size();
    std::size_t i = pos;
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;

    // The mantissa goes to from_chars as it stands; from_chars takes the
    // same digits-and-point form, but neither '+' nor the letter d.
    const std::size_t mantissaBegin = i;
    std::size_t digits = 0;
    std::size_t integerDigits = 0;
    std::size_t firstNonZero = std::string_view::npos;  // index among the digits
    bool seenPoint = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (c != '0' && firstNonZero == std::string_view::npos)
                firstNonZero = digits;
            ++digits;
            if (!seenPoint)
                ++integerDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::string_view::npos;
    const std::size_t mantissaEnd = i;

    // The exponent, kept as text for from_chars and as a saturated number to
    // tell an overflow from an underflow.
    std::size_t exponentBegin = 0, exponentEnd = 0;
    bool exponentNegative = false;
    long long exponent = 0;
    if (i < n && IsExponentLetter(text[i])) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            exponentBegin = j;
            for (; j < n && IsDigit(text[j]); ++j)
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (text[j] - '0');
            exponentEnd = j;
            i = j;
        }
    }

    std::string canonical;
    canonical.reserve(mantissaEnd - mantissaBegin + (exponentEnd - exponentBegin) + 3);
    if (negative)
        canonical += '-';
    canonical.append(text.substr(mantissaBegin, mantissaEnd - mantissaBegin));
    if (exponentEnd > exponentBegin) {
        canonical += 'e';
        if (exponentNegative)
            canonical += '-';
        canonical.append(text.substr(exponentBegin, exponentEnd - exponentBegin));
    }

    double parsed = 0.0;
    const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(),
                                        parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range only for magnitudes beyond about 1e308 or below about
        // 1e-324, so the decimal exponent of the leading digit decides.
        const long long leading = static_cast<long long>(integerDigits) - 1 -
                                  static_cast<long long>(firstNonZero);
        const long long decimalExponent = leading + (exponentNegative ? -exponent : exponent);
        const double magnitude =
            decimalExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        parsed = negative ? -magnitude : magnitude;
    } else if (result.ec != std::errc()) {
        parsed = 0.0;  // cannot happen for the text built above
    }
    value = parsed;
    return i;
}

}  // namespace

double ParseLenient(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsLenientSpace(text[i]))
        ++i;
    double value = 0.0;
    if (ScanNumber(text, i, value) == std::string_view::npos)
        return 0.0;
    return value;
}

std::optional<double> ParseNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    double value = 0.0;
    const std::size_t end = ScanNumber(text, i, value);
    if (end == std::string_view::npos)
        return std::nullopt;
    for (std::size_t j = end; j < text.size(); ++j)
        if (!IsBlank(text[j]))
            return std::nullopt;
    return value;
}

std::optional<double> ParseStrict(std::string_view text)
{
    return ParseNumber(text.substr(0, std::min(text.size(), kStrictFieldChars)));
}

std::string FormatFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 17);
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";

    // The significant digits and where the point stands among them: the
    // value is 0.d1d2d3... times 10^pointPos. One more place in front takes
    // a carry out of the first digit.
    char digitBuffer[20];
    char* digits = digitBuffer + 1;
    int count = 0;
    int pointPos = 1;
    if (value != 0.0) {
        char sci[32];
        const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value),
                                     std::chars_format::scientific, 16);
        // d.dddddddddddddddde[+-]xx
        digits[count++] = sci[0];
        const char* p = sci + 2;
        for (; *p != 'e'; ++p)
            digits[count++] = *p;
        int exponent = 0;
        std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
        pointPos = exponent + 1;

        // Round half away from zero at the last decimal kept.
        const int keep = pointPos + decimals;
        if (keep < count) {
            const bool up = keep >= 0 && digits[keep] >= '5';
            count = std::max(keep, 0);
            if (up) {
                int k = count - 1;
                for (; k >= 0 && digits[k] == '9'; --k)
                    digits[k] = '0';
                if (k >= 0) {
                    ++digits[k];
                } else {
                    --digits;  // the carry adds a digit in front
                    digits[0] = '1';
                    ++count;
                    ++pointPos;
                }
            }
        }
    }

    // Lay the digits out around the point, padding with zeros. A negative
    // zero has no sign; a negative value that rounds to zero keeps its sign,
    // as printf does.
    auto digitAt = [&](int index) { return index >= 0 && index < count ? digits[index] : '0'; };
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max(pointPos, 1) + decimals + 2));
    if (value < 0)
        text += '-';
    if (pointPos <= 0) {
        text += '0';
    } else {
        for (int k = 0; k < pointPos; ++k)
            text += digitAt(k);
    }
    if (decimals > 0) {
        text += '.';
        for (int k = 0; k < decimals; ++k)
            text += digitAt(pointPos + k);
    }
    return text;
}

std::string FormatGeneral(double value, int precision)
{
    precision = std::clamp(precision, 1, 17);
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::general, precision);
    return std::string(buffer, r.ptr);
}

}  // namespace quenwell
