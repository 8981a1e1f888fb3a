// The two readings of a number text: never a NaN, and where the strict
// reading of a field accepts a text, the lenient reading gives the same value.
// A field's decimal comma is its only difference from ParseNumber: the field
// readings of a text are those of its text with points, which has the same
// length and no comma between digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text/number_text.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quenwell;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double lenient = ParseLenient(text);
    fuzz::Check(!std::isnan(lenient), "lenient reading gave NaN");

    const std::optional<double> strict = ParseStrict(text);
    const std::string points = WithFieldDecimalPoints(text);
    fuzz::Check(points.size() == text.size(), "the decimal commas changed the text's length");
    fuzz::Check(ParseLenient(points) == lenient || std::isnan(lenient), "a field's comma read twice");
    const std::optional<double> whole = ParseNumber(points);
    fuzz::Check(ParseField(text) == whole, "ParseField is not ParseNumber of the text with points");
    if (size <= kStrictFieldChars) {
        fuzz::Check(strict == whole, "strict reading of a short text differs from ParseField");
        if (strict) {
            fuzz::Check(!std::isnan(*strict), "strict reading gave NaN");
            fuzz::Check(*strict == lenient, "strict and lenient values differ");
            fuzz::Check(std::signbit(*strict) == std::signbit(lenient), "signs of zero differ");
        }
    }
    if (whole) {
        fuzz::Check(*whole == lenient, "ParseNumber and lenient values differ");
        // The value against the C library's correctly rounded strtod (this
        // fuzz build is native and runs in the C locale), bit for bit.
        std::string c(points);
        for (char& ch : c)
            if (ch == 'd' || ch == 'D')
                ch = 'e';
        const double reference = std::strtod(c.c_str(), nullptr);
        fuzz::Check(std::memcmp(&reference, &*whole, sizeof reference) == 0,
                    "ParseNumber differs from strtod");
    }
    return 0;
}
