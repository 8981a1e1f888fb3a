// The two readings of a number text: never a NaN, and where the strict
// reading of a field accepts a text, the lenient reading gives the same value.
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
    const std::optional<double> whole = ParseNumber(text);
    if (size <= kStrictFieldChars) {
        fuzz::Check(strict == whole, "strict reading of a short text differs from ParseNumber");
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
        std::string c(text);
        for (char& ch : c)
            if (ch == 'd' || ch == 'D')
                ch = 'e';
        const double reference = std::strtod(c.c_str(), nullptr);
        fuzz::Check(std::memcmp(&reference, &*whole, sizeof reference) == 0,
                    "ParseNumber differs from strtod");
    }
    return 0;
}
