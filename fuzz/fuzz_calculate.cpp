// The calculate step on any two field texts: output texts always of the
// two-decimal form, zeros after a failed rule, results in range otherwise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/systems/h2o_nacl_cacl2/calculate.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quenwell;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view tmHH = input.substr(0, cut);
    const std::string_view tmIce = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    const Calculation c = Calculate(tmHH, tmIce);
    fuzz::Check(fuzz::IsTwoDecimalText(c.xNaClText), "XNaCl text form");
    fuzz::Check(fuzz::IsTwoDecimalText(c.salinityText), "salinity text form");
    fuzz::Check(c.failedRules.size() <= 3, "more than three warnings");
    if (!c.accepted()) {
        fuzz::Check(c.xNaClText == "0.00" && c.salinityText == "0.00", "results after a failed rule");
    } else {
        fuzz::Check(c.xNaCl >= 0.05 && c.xNaCl <= 1.0026, "XNaCl out of range");
        fuzz::Check(c.salinity >= 0.0 && c.salinity <= 31.44, "salinity out of range");
    }
    return 0;
}
