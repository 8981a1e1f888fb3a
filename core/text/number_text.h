// Number text in and out, independent of the process locale: the decimal
// point is always the full stop.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace quenwell {

/// The decimal comma of a typed field, the one rule for every field of the
/// calculator, the window's and the page's: `text` with each comma that
/// stands between two digits turned into a point, so that "-10,5" reads as
/// -10.5; everything else as it is ("-21, 2", "12," and ",5" keep their
/// commas, and the number they begin ends there).
std::string WithFieldDecimalPoints(std::string_view text);

/// Reads a number the way the Calculate command reads an input field:
/// leading white space (space, \t, \n, \v, \f, \r) skipped, an optional sign,
/// decimal digits with at most one decimal mark (at least one digit in all),
/// an optional exponent (e, E, d or D, an optional sign, at least one digit).
/// The mark is the point, or a comma between two digits
/// (WithFieldDecimalPoints). The number ends at the first character that
/// does not fit; the rest is ignored. Text with no number at its start reads as 0.0; hexadecimal and
/// words such as inf or nan are not numbers. The value is the double nearest
/// to the decimal number; too large gives an infinity of its sign, too small
/// a zero of its sign. Never NaN, never throws.
double ParseLenient(std::string_view text);

/// Reads a text that must hold one number and nothing else: after any blanks
/// and tabs, one decimal number in the form ParseLenient accepts, followed by
/// nothing but blanks and tabs. Returns nothing for anything else: empty or
/// blank text, a lone sign or point, letters, a decimal comma, an exponent
/// letter without digits, other text after the number. The value is the one
/// ParseLenient gives for the same text.
std::optional<double> ParseNumber(std::string_view text);
/// ParseNumber into `value`, which is left alone when the text is not one
/// number (then false).
bool ParseNumber(std::string_view text, double& value);

/// How many characters of a field the strict reading looks at.
constexpr std::size_t kStrictFieldChars = 31;

/// Reads a field's text as one number: ParseNumber of the text with its
/// decimal commas (WithFieldDecimalPoints), so "12,5" is 12.5 and "1,2,3"
/// no number.
std::optional<double> ParseField(std::string_view text);

/// Reads a field's text strictly, as a dialog does when it is closed:
/// ParseField on the first kStrictFieldChars characters; the rest of a
/// longer text is not looked at.
std::optional<double> ParseStrict(std::string_view text);

/// Formats a value like "%.Nf" with N = decimals (0 to 17; others are
/// clamped), rounding the value's 17-significant-digit decimal expansion
/// half away from zero: 0.125 gives "0.13", 2.675 (2.6749999999999998)
/// gives "2.67". Zero and negative zero give an unsigned zero. An infinity
/// gives "inf" or "-inf", NaN "nan".
std::string FormatFixed(double value, int decimals = 2);

/// Appends FormatFixed(value, decimals) to `text`, without a string of its
/// own, for writers of many numbers.
void AppendFixed(std::string& text, double value, int decimals = 2);

/// The longest FormatFixed text: a sign, 309 integer digits and one of
/// carry, the point and 17 decimals.
constexpr std::size_t kMaxFixedChars = 1 + 310 + 1 + 17;

namespace detail {

/// "00" to "99", back to back.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// The digits FormatFixed keeps, |value| * scale rounded as it rounds, from
/// one product, for the common case (scale is 10^decimals, exact): x =
/// |value| * scale, rounded once, lies within x * 2^-53 of the exact
/// product, and the 17-digit rounding of the value moves that product by at
/// most x * 5e-17. So where x's fraction is farther than x * 2.5e-16 from 0
/// and from one half, the integer part and the side of one half are those
/// of the 17-digit expansion, and rounding x half away from zero keeps what
/// the digit path keeps. Returns false for every other value (near a tie or
/// an integer, 10^15 and above, not finite), which the digit path then takes.
inline bool KeptByOneProduct(double value, double scale, std::uint64_t& kept)
{
    const double x = std::fabs(value) * scale;
    if (!(x < 1e15))
        return false;
    // floor, without a call: x is not negative and below 2^63.
    const std::int64_t truncated = static_cast<std::int64_t>(x);
    const double fraction = x - static_cast<double>(truncated);  // exact below 2^52
    const double margin = x * 2.5e-16;
    if (fraction <= margin || fraction >= 1.0 - margin || std::fabs(fraction - 0.5) <= margin)
        return false;
    kept = static_cast<std::uint64_t>(truncated) + (fraction > 0.5 ? 1 : 0);
    return true;
}

/// Writes kept / 100 with two decimals, kept < 10^6, after a minus sign when
/// `negative`; returns the end.
inline char* WriteTwoDecimals(char* out, bool negative, std::uint64_t keptDigits)
{
    // In 32 bits, which every machine divides by a constant without a call.
    const auto kept = static_cast<std::uint32_t>(keptDigits);
    const std::uint32_t whole = kept / 100;
    char* p = out;
    if (negative)
        *p++ = '-';
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        std::memcpy(p, kDigitPairs + 2 * whole, 2);
        p += 2;
    } else if (whole < 1000) {
        *p++ = static_cast<char>('0' + whole / 100);
        std::memcpy(p, kDigitPairs + 2 * (whole % 100), 2);
        p += 2;
    } else {
        std::memcpy(p, kDigitPairs + 2 * (whole / 100), 2);
        std::memcpy(p + 2, kDigitPairs + 2 * (whole % 100), 2);
        p += 4;
    }
    *p++ = '.';
    std::memcpy(p, kDigitPairs + 2 * (kept % 100), 2);
    return p + 2;
}

/// WriteFixedTo for every value.
char* WriteFixedToSlow(char* out, double value, int decimals);

}  // namespace detail

/// Writes FormatFixed(value, decimals) at `out`, which has room for
/// kMaxFixedChars; returns the end of what it wrote. The usual cell, two
/// decimals and less than 10^4, is written here, inline.
inline char* WriteFixedTo(char* out, double value, int decimals = 2)
{
    std::uint64_t kept = 0;
    if (decimals == 2 && detail::KeptByOneProduct(value, 100.0, kept) && kept < 1000000)
        return detail::WriteTwoDecimals(out, value < 0, kept);
    return detail::WriteFixedToSlow(out, value, decimals);
}

/// Formats a value like "%.*g": the shortest general notation with at most
/// `precision` significant digits (1 to 17; others are clamped).
std::string FormatGeneral(double value, int precision = 15);

}  // namespace quenwell
