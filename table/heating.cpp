/*
 * Reads a fluid system's name and writes the heating stage's cells, choosing value and precision
 * by column index.
 */
#include "table/heating.h"

#include <algorithm>

#include "core/text/words.h"
#include "table/output.h"

namespace quenwell::table {

std::optional<FluidSystem> ParseFluidSystem(std::string_view name)
{
    name = TrimBlanks(name);
    // The index becomes the enumerator, so kSystemNames must keep the order of FluidSystem.
    for (std::size_t i = 0; i < std::size(kSystemNames); ++i)
        if (EqualNoCase(name, kSystemNames[i]))
            return static_cast<FluidSystem>(i);
    return std::nullopt;
}

void AppendHeatingNote(std::string& text, const HeatingResult& result)
{
    ForEachNotePart(result, [&](std::string_view part) { text += part; });
}

const std::optional<double>& HeatingValue(const HeatingResult& result, std::size_t h)
{
    const HeatingValues& v = result.values;
    // An index other than the four named here gives trapT, so the note column has to be handled
    // before calling, as AppendHeatingCell does.
    return h == kDensityColumn ? v.density
           : h == kPhColumn    ? v.ph
           : h == kSlopeColumn ? v.slope
           : h == kTrapPColumn ? v.trapP
                               : v.trapT;
}

int HeatingDigits(std::size_t h, int digits)
{
    // The cap is 17, the number of significant digits that restores a double exactly.
    return h == kDensityColumn ? std::min(digits + kDensityExtraDigits, 17) : digits;
}

void AppendHeatingCell(std::string& text, std::size_t h, const HeatingResult& result,
                       int digits, bool decimalComma)
{
    // A value that is absent appends nothing, which leaves its cell empty.
    if (h == kHeatingNoteColumn)
        AppendHeatingNote(text, result);
    else if (const std::optional<double>& value = HeatingValue(result, h))
        AppendNumber(text, *value, HeatingDigits(h, digits), decimalComma);
}

}  // namespace quenwell::table
