// Number text in and out, independent of the process locale: the decimal
// point is always the full stop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quenwell {

/// Reads a number the way the Calculate command reads an input field:
/// leading white space (space, \t, \n, \v, \f, \r) skipped, an optional sign,
/// decimal digits with at most one point (at least one digit in all), an
/// optional exponent (e, E, d or D, an optional sign, at least one digit).
/// The number ends at the first character that does not fit; the rest is
/// ignored. Text with no number at its start reads as 0.0; hexadecimal and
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

/// How many characters of a field the strict reading looks at.
constexpr std::size_t kStrictFieldChars = 31;

/// Reads a field's text strictly, as a dialog does when it is closed:
/// ParseNumber on the first kStrictFieldChars characters; the rest of a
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

/// Writes FormatFixed(value, decimals) at `out`, which has room for
/// kMaxFixedChars; returns the end of what it wrote.
char* WriteFixedTo(char* out, double value, int decimals = 2);

/// Formats a value like "%.*g": the shortest general notation with at most
/// `precision` significant digits (1 to 17; others are clamped).
std::string FormatGeneral(double value, int precision = 15);

}  // namespace quenwell
