#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include "core/text/detail/number_text_detail.h"

namespace quenwell {
namespace {

// 10^0 to 10^17, each exact as a double.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                   1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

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

    // The mantissa goes to fast_float as it stands; it takes the same
    // digits-and-point form, but neither '+' nor the letter d.
    const std::size_t mantissaBegin = i;
    // The digits as one integer, while there are few (it wraps past 19
    // digits, and is not used then).
    std::uint64_t mantissa = 0;
    while (i < n && IsDigit(text[i]))
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    const std::size_t integerDigits = i - mantissaBegin;
    std::size_t digits = integerDigits;
    if (i < n && text[i] == '.') {
        const std::size_t fractionBegin = ++i;
        while (i < n && IsDigit(text[i]))
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i++] - '0');
        digits += i - fractionBegin;
    }
    if (digits == 0)
        return std::string_view::npos;
    const std::size_t mantissaEnd = i;

    // The exponent, kept as text for fast_float and as a saturated number to
    // tell an overflow from an underflow.
    std::size_t exponentBegin = 0, exponentEnd = 0;
    bool exponentNegative = false;
    bool exponentLetterD = false;
    long long exponent = 0;
    if (i < n && IsExponentLetter(text[i])) {
        exponentLetterD = text[i] == 'd' || text[i] == 'D';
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
        } else {
            exponentLetterD = false;  // the letter is not part of the number
        }
    }

    // A table's numbers are mostly a few digits with a point: with at most
    // 15 digits and no exponent, the digits are an exact integer and their
    // power of ten an exact double, so one division rounds the decimal value
    // correctly, as fast_float does.
    if (digits <= 15 && exponentEnd == exponentBegin) {
        const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa)) /
                                 kPow10Double[digits - integerDigits];
        value = negative ? -magnitude : magnitude;
        return i;
    }

    // Most numbers are in fast_float's own form already; only a leading '+'
    // or a d exponent needs a rewritten copy.
    std::string canonical;
    std::string_view number = text.substr(pos, i - pos);
    if (text[pos] == '+' || exponentLetterD) {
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
        number = canonical;
    }

    double parsed = 0.0;
    // fast_float rounds to nearest like the standard's from_chars, with the
    // same code in every build (some standard libraries have no
    // floating-point from_chars).
    const auto result = fast_float::from_chars(number.data(), number.data() + number.size(),
                                               parsed, fast_float::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range only for magnitudes beyond about 1e308 or below about
        // 1e-324, so the decimal exponent of the leading digit decides.
        // The index of the first digit that is not 0, among the digits.
        std::size_t firstNonZero = 0;
        for (std::size_t k = mantissaBegin; k < mantissaEnd; ++k) {
            if (text[k] == '.')
                continue;
            if (text[k] != '0')
                break;
            ++firstNonZero;
        }
        const long long leading = static_cast<long long>(integerDigits) - 1 -
                                  static_cast<long long>(firstNonZero);
        const long long decimalExponent = leading + (exponentNegative ? -exponent : exponent);
        const double magnitude =
            decimalExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        parsed = negative ? -magnitude : magnitude;
    } else if (result.ec != std::errc()) {
        parsed = 0.0;  // cannot happen for the text scanned above
    }
    value = parsed;
    return i;
}

}  // namespace

std::string WithFieldDecimalPoints(std::string_view text)
{
    std::string field(text);
    for (std::size_t i = 1; i + 1 < field.size(); ++i)
        if (field[i] == ',' && IsDigit(field[i - 1]) && IsDigit(field[i + 1]))
            field[i] = '.';
    return field;
}

namespace {

// ParseLenient of a text whose decimal commas are points already.
double ParseLenientWithPoints(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsLenientSpace(text[i]))
        ++i;
    double value = 0.0;
    if (ScanNumber(text, i, value) == std::string_view::npos)
        return 0.0;
    return value;
}

}  // namespace

double ParseLenient(std::string_view text)
{
    if (text.find(',') == std::string_view::npos)
        return ParseLenientWithPoints(text);
    return ParseLenientWithPoints(WithFieldDecimalPoints(text));
}

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0.0;
    if (ParseNumber(text, value))
        return value;
    return std::nullopt;
}

bool ParseNumber(std::string_view text, double& value)
{
    // The usual cell, [-]digits[.digits] with at most 15 digits and nothing
    // around them, in one pass: the value ScanNumber gives it.
    {
        const char* p = text.data();
        const char* const e = p + text.size();
        const bool negative = p != e && *p == '-';
        p += negative ? 1 : 0;
        std::uint64_t mantissa = 0;
        const auto digitsOn = [&] {
            const char* const first = p;
            for (unsigned digit;
                 p != e && (digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
                mantissa = mantissa * 10 + digit;
            return p - first;
        };
        long digits = digitsOn();
        long fractionDigits = 0;
        if (p != e && *p == '.') {
            ++p;
            fractionDigits = digitsOn();
            digits += fractionDigits;
        }
        if (p == e && digits > 0 && digits <= 15) {
            const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa)) /
                                     kPow10Double[fractionDigits];
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    double read = 0.0;
    const std::size_t end = ScanNumber(text, i, read);
    if (end == std::string_view::npos)
        return false;
    for (std::size_t j = end; j < text.size(); ++j)
        if (!IsBlank(text[j]))
            return false;
    value = read;
    return true;
}

std::optional<double> ParseField(std::string_view text)
{
    if (text.find(',') == std::string_view::npos)
        return ParseNumber(text);
    return ParseNumber(WithFieldDecimalPoints(text));
}

std::optional<double> ParseStrict(std::string_view text)
{
    return ParseField(text.substr(0, std::min(text.size(), kStrictFieldChars)));
}

namespace detail {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kTen16 = 10000000000000000ull;
constexpr std::uint64_t kTen17 = 100000000000000000ull;

// Powers of ten to 10^22; m * 10^22 < 2^53 * 2^73.1 stays below 2^127.
constexpr int kMaxPow10 = 22;
struct Pow10Table {
    u128 value[kMaxPow10 + 1];
    constexpr Pow10Table() : value()
    {
        value[0] = 1;
        for (int i = 1; i <= kMaxPow10; ++i)
            value[i] = value[i - 1] * 10;
    }
};
constexpr Pow10Table kPow10;


// Writes the eight decimal digits of n < 10^8.
void WriteEightDigits(std::uint32_t n, char* out)
{
    const std::uint32_t high = n / 10000, low = n % 10000;
    std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
    std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
    std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

}  // namespace

bool SeventeenDigitsAsInteger(double value, std::uint64_t& digits, int& exponentOut)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    if (biased == 0 || biased == 0x7ff)
        return false;  // subnormal (far below the range), or not finite
    // value = m * 2^e with 2^52 <= m < 2^53.
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = biased - 1075;

    // E = floor(log10(value)) lies in [floor((e+52) log10 2), floor((e+53) log10 2)];
    // start from the lower end (78913 / 2^18 is log10 2 to within 2e-7, exact
    // enough for |e+52| < 1650) and step up when the quotient has 18 digits.
    int exponent = ((e + 52) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The 17 digits are value * 10^k, k = 16 - E, rounded to an integer:
        // q is its integer part, and `above` / `tie` compare the fraction with 1/2.
        const int k = 16 - exponent;
        if (k > kMaxPow10 || k < -kMaxPow10)
            return false;
        u128 q;
        bool above = false, tie = false;
        if (e >= 0) {
            if (e > 74)
                return false;  // m * 2^e would not fit in 127 bits
            const u128 n = static_cast<u128>(m) << e;
            if (k >= 0) {
                q = n * kPow10.value[k];  // below 10^18: value < 10^(E+2)
            } else {
                const u128 p = kPow10.value[-k];
                q = n / p;
                const u128 twice = (n % p) * 2;
                above = twice > p;
                tie = twice == p;
            }
        } else {
            if (k < 0)
                return false;  // cannot happen: a value with e < 0 is below 2^53
            const int s = -e;
            if (s > 127)
                return false;
            const u128 n = static_cast<u128>(m) * kPow10.value[k];
            q = n >> s;
            const u128 rest = n & ((static_cast<u128>(1) << s) - 1);
            const u128 half = static_cast<u128>(1) << (s - 1);
            above = rest > half;
            tie = rest == half;
        }
        if (q < kTen16) {
            --exponent;
            continue;
        }
        if (q >= kTen17) {
            ++exponent;
            continue;
        }
        std::uint64_t d = static_cast<std::uint64_t>(q);
        if (above || (tie && (d & 1) != 0))
            ++d;
        if (d == kTen17) {  // 9.99...95 rounded up to 10.000...
            d = kTen16;
            ++exponent;
        }
        digits = d;
        exponentOut = exponent;
        return true;
    }
    return false;
}

bool SeventeenDigitsByIntegers(double value, SeventeenDigits& out)
{
    std::uint64_t d;
    if (!SeventeenDigitsAsInteger(value, d, out.exponent))
        return false;
    out.digits[0] = static_cast<char>('0' + d / kTen16);
    d %= kTen16;
    WriteEightDigits(static_cast<std::uint32_t>(d / 100000000), out.digits + 1);
    WriteEightDigits(static_cast<std::uint32_t>(d % 100000000), out.digits + 9);
    return true;
}

SeventeenDigits SeventeenDigitsByFmt(double value)
{
    SeventeenDigits out{};
    char sci[32];
    const auto end = fmt::format_to_n(sci, sizeof sci - 1, "{:.16e}", value).out;
    *end = '\0';
    // d.dddddddddddddddde[+-]xx
    out.digits[0] = sci[0];
    std::memcpy(out.digits + 1, sci + 2, 16);
    const char* p = sci + 19;  // the exponent's sign
    int exponent = 0;
    for (const char* q = p + 1; q < end; ++q)
        exponent = exponent * 10 + (*q - '0');
    out.exponent = *p == '-' ? -exponent : exponent;
    return out;
}

SeventeenDigits ToSeventeenDigits(double value)
{
    SeventeenDigits out;
    if (SeventeenDigitsByIntegers(value, out))
        return out;
    return SeventeenDigitsByFmt(value);
}

}  // namespace detail

namespace {

// FormatFixed into `out` (kMaxFixedChars at least), with the 17 digits from
// `expand`; returns the length.
std::size_t WriteFixed(double value, int decimals, char* out,
                       detail::SeventeenDigits (*expand)(double))
{
    decimals = std::clamp(decimals, 0, 17);
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 3);
        return 3;
    }
    if (std::isinf(value)) {
        std::memcpy(out, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
        return value < 0 ? 4 : 3;
    }

    // The significant digits and where the point stands among them: the
    // value is 0.d1d2d3... times 10^pointPos. One more place in front takes
    // a carry out of the first digit.
    char digitBuffer[18];
    char* digits = digitBuffer + 1;
    int count = 0;
    int pointPos = 1;
    if (value != 0.0) {
        const detail::SeventeenDigits d = expand(std::fabs(value));
        std::memcpy(digits, d.digits, sizeof d.digits);
        count = 17;
        pointPos = d.exponent + 1;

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
    char* p = out;
    if (value < 0)
        *p++ = '-';
    auto digitAt = [&](int index) { return index >= 0 && index < count ? digits[index] : '0'; };
    if (pointPos <= 0) {
        *p++ = '0';
    } else {
        for (int k = 0; k < pointPos; ++k)
            *p++ = digitAt(k);
    }
    if (decimals > 0) {
        *p++ = '.';
        for (int k = 0; k < decimals; ++k)
            *p++ = digitAt(pointPos + k);
    }
    return static_cast<std::size_t>(p - out);
}

// 10^0 to 10^17.
constexpr std::uint64_t kPow10Small[18] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull};

// Writes the decimal digits of n, at least `least` of them (zeros in
// front), so that they end at `end`; returns where they begin.
inline char* DigitsBefore(char* end, std::uint64_t n, int least)
{
    char* p = end;
    while (n >= 100) {
        p -= 2;
        std::memcpy(p, detail::kDigitPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) {
        p -= 2;
        std::memcpy(p, detail::kDigitPairs + 2 * n, 2);
    } else {
        *--p = static_cast<char>('0' + n);
    }
    while (end - p < least)
        *--p = '0';
    return p;
}

// FormatFixed for the values the integer path covers, when rounding keeps
// at most the 17 digits: the digits kept are one integer, rounded half away
// from zero from the rest, and printed with the point set in. Returns the
// length, or 0 when the value is not of that kind.
std::size_t WriteFixedByIntegers(double value, int decimals, char* out)
{
    decimals = std::clamp(decimals, 0, 17);
    std::uint64_t kept = 0;
    if (!detail::KeptByOneProduct(value, kPow10Double[decimals], kept)) {
        std::uint64_t d = 0;
        int exponent = 0;
        if (value != 0.0 && !detail::SeventeenDigitsAsInteger(std::fabs(value), d, exponent))
            return 0;  // not finite, or far outside the integer path's range
        // value = d * 10^(exponent - 16); keep the first `keep` of its 17 digits.
        const int keep = value == 0.0 ? 0 : exponent + 1 + decimals;
        if (keep > 17)
            return 0;
        if (keep > 0) {
            const std::uint64_t unit = kPow10Small[17 - keep];
            kept = d / unit;
            if ((d % unit) * 2 >= unit)
                ++kept;
        } else if (keep == 0) {
            kept = d >= 5 * kPow10Small[16] ? 1 : 0;
        }
    }
    // The digits go straight to their places in `out`, from the right: the
    // text is never built elsewhere and copied, which would read back bytes
    // just stored one or two at a time (a stalled load on every number).
    std::uint64_t below = 0;
    if (decimals > 0) {
        // Constant divisors for the usual decimals, which the compiler
        // makes multiplications.
        switch (decimals) {
        case 1: below = kept % 10; kept /= 10; break;
        case 2: below = kept % 100; kept /= 100; break;
        case 3: below = kept % 1000; kept /= 1000; break;
        case 4: below = kept % 10000; kept /= 10000; break;
        default:
            below = kept % kPow10Small[decimals];
            kept /= kPow10Small[decimals];
            break;
        }
    }
    int wholeDigits = 1;  // kept is at most 10^16 on either path
    while (wholeDigits < 17 && kept >= kPow10Small[wholeDigits])
        ++wholeDigits;
    char* p = out;
    if (value < 0)
        *p++ = '-';
    char* const end = p + wholeDigits + (decimals > 0 ? 1 + decimals : 0);
    if (decimals > 0) {
        DigitsBefore(end, below, decimals);
        end[-decimals - 1] = '.';
    }
    DigitsBefore(p + wholeDigits, kept, 1);
    return static_cast<std::size_t>(end - out);
}

}  // namespace

std::string detail::FormatFixedByFmt(double value, int decimals)
{
    char text[kMaxFixedChars];
    return std::string(text, WriteFixed(value, decimals, text, detail::SeventeenDigitsByFmt));
}

std::string FormatFixed(double value, int decimals)
{
    char text[kMaxFixedChars];
    return std::string(text, static_cast<std::size_t>(WriteFixedTo(text, value, decimals) - text));
}

void AppendFixed(std::string& text, double value, int decimals)
{
    char buffer[kMaxFixedChars];
    text.append(buffer, static_cast<std::size_t>(WriteFixedTo(buffer, value, decimals) - buffer));
}

char* detail::WriteFixedToSlow(char* out, double value, int decimals)
{
    std::size_t size = WriteFixedByIntegers(value, decimals, out);
    if (size == 0)
        size = WriteFixed(value, decimals, out, detail::ToSeventeenDigits);
    return out + size;
}

std::string FormatGeneral(double value, int precision)
{
    precision = std::clamp(precision, 1, 17);
    // {fmt}'s g with a precision is printf's %.*g, in every build.
    return fmt::format("{:.{}g}", value, precision);
}

}  // namespace quenwell
