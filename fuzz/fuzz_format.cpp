// The fixed-point text of any double: for finite values always the
// two-decimal form, within half a hundredth of the value; and for every
// double and decimal count the same text as the to_chars-only formatting,
// with the same 17 digits from the integer path as from to_chars.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/text/detail/number_text_detail.h"
#include "core/text/number_text.h"
#include "fuzz/fuzz_check.h"

namespace {

// The value under test. The first byte picks how the rest is read: as the
// bits of a double (any double at all), as a small odd multiple of a power of
// two (exact ties at the 17th digit are of that kind), or as a decimal text
// (values next to x.xx5 and other short decimals).
double ValueFrom(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + 1, std::min<std::size_t>(size - 1, sizeof bits));
    double value = 0.0;
    switch (data[0] % 4) {
    case 0:
    case 1:
        std::memcpy(&value, &bits, sizeof value);
        break;
    case 2: {
        // m < 2^(1..53), times 2^(-140..115)
        const int width = static_cast<int>(bits % 53) + 1;
        const int exponent = static_cast<int>((bits >> 6) % 256) - 140;
        const std::uint64_t m = (bits >> 14) & ((std::uint64_t{1} << width) - 1);
        value = std::ldexp(static_cast<double>(m | 1), exponent);
        break;
    }
    default: {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        value = quenwell::ParseLenient(text);
        break;
    }
    }
    // Its neighbours too: the last byte steps one up or down.
    if (size > 9 && (data[size - 1] & 3) == 1)
        value = std::nextafter(value, 0.0);
    else if (size > 9 && (data[size - 1] & 3) == 2)
        value = std::nextafter(value, HUGE_VAL);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quenwell;
    if (size < sizeof(double) + 2)
        return 0;
    const double value = ValueFrom(data + 1, size - 1);
    const int decimals = data[0] % 20 - 1;  // -1 to 18: out of range clamps

    const std::string any = FormatFixed(value, decimals);
    fuzz::Check(!any.empty(), "empty text");
    fuzz::Check(any == detail::FormatFixedByFmt(value, decimals),
                "FormatFixed differs from the {fmt} formatting");
    std::string appended = "a,";
    AppendFixed(appended, value, decimals);
    fuzz::Check(appended == "a," + any, "AppendFixed differs from FormatFixed");
    if (!std::isfinite(value))
        return 0;

    if (value != 0.0) {
        const double magnitude = std::fabs(value);
        const detail::SeventeenDigits reference = detail::SeventeenDigitsByFmt(magnitude);
        detail::SeventeenDigits fast;
        if (detail::SeventeenDigitsByIntegers(magnitude, fast))
            fuzz::Check(std::memcmp(fast.digits, reference.digits, sizeof fast.digits) == 0 &&
                            fast.exponent == reference.exponent,
                        "the integer path's 17 digits differ from {fmt}");
        // {fmt} against the C library's exact %.16e (this fuzz build is native).
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.16e", magnitude);
        char digits[17];
        digits[0] = printed[0];
        std::memcpy(digits + 1, printed + 2, 16);
        fuzz::Check(std::memcmp(digits, reference.digits, sizeof digits) == 0 &&
                        std::atoi(printed + 19) == reference.exponent,
                    "{fmt}'s 17 digits differ from printf's %.16e");
    }

    const std::string text = FormatFixed(value, 2);
    fuzz::Check(fuzz::IsTwoDecimalText(text), "text is not of the form -?[0-9]+.[0-9][0-9]");
    if (std::fabs(value) < 1e15) {
        const double back = ParseLenient(text);
        fuzz::Check(std::fabs(back - value) <= 0.005 + 1e-15 * std::fabs(value),
                    "text is more than half a hundredth from the value");
    }
    if (value == 0.0)
        fuzz::Check(text == "0.00", "zero shows a sign");
    return 0;
}
