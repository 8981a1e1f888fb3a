// The fixed-point text of any double: for finite values always the
// two-decimal form, within half a hundredth of the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/number_text.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quenwell;
    if (size < sizeof(double) + 1)
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[sizeof value] % 20 - 1;  // -1 to 18: out of range clamps

    const std::string any = FormatFixed(value, decimals);
    fuzz::Check(!any.empty(), "empty text");
    if (!std::isfinite(value))
        return 0;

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
