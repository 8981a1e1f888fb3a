// Inside FormatFixed: the 17-significant-digit expansion of a double, by
// integer arithmetic where that is exact and by {fmt} elsewhere, and the
// formatting on {fmt} alone that the fast one must match byte for byte.
// For tests, fuzzing and benchmarks; callers use core/number_text.h.
#pragma once

#include <cstdint>
#include <string>

namespace quenwell::detail {

/// A positive finite value rounded to 17 significant digits, to nearest with
/// ties to even: digits[0].digits[1..16] times 10^exponent.
struct SeventeenDigits {
    char digits[17];
    int exponent;
};

/// The integer path's 17 digits as one integer, 10^16 <= digits < 10^17,
/// with the same range and exponent as SeventeenDigitsByIntegers.
bool SeventeenDigitsAsInteger(double value, std::uint64_t& digits, int& exponent);

/// The integer path: exact for normal values from about 1e-6 to 1.7e38.
/// Returns false, leaving `out` unspecified, for values outside its range;
/// `value` must be positive and finite.
bool SeventeenDigitsByIntegers(double value, SeventeenDigits& out);

/// The same digits from {fmt}'s exact "{:.16e}", for any positive finite
/// value.
SeventeenDigits SeventeenDigitsByFmt(double value);

/// The integer path where it applies, else {fmt}.
SeventeenDigits ToSeventeenDigits(double value);

/// FormatFixed with its 17 digits from {fmt} alone: the reference the
/// integer path is checked against.
std::string FormatFixedByFmt(double value, int decimals);

}  // namespace quenwell::detail
