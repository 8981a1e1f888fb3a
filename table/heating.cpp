#include "table/heating.h"

#include <algorithm>

#include "core/text.h"
#include "table/output.h"

namespace quenwell::table {

std::optional<FluidSystem> ParseFluidSystem(std::string_view name)
{
    name = TrimBlanks(name);
    for (std::size_t i = 0; i < std::size(kSystemNames); ++i)
        if (EqualNoCase(name, kSystemNames[i]))
            return static_cast<FluidSystem>(i);
    return std::nullopt;
}

void AppendHeatingNote(std::string& text, const HeatingResult& result)
{
    if (!result.unread.empty()) {
        text += result.unread;
        return;
    }
    bool first = true;
    for (const HeatingRuleInfo& info : kHeatingRules) {
        if (!result.values.notes.has(info.rule))
            continue;
        if (!first)
            text += "; ";
        text += info.text;
        first = false;
    }
}

void AppendHeatingCell(std::string& text, std::size_t h, const HeatingResult& result,
                       int digits, bool decimalComma)
{
    const HeatingValues& v = result.values;
    const std::optional<double>& value = h == kDensityColumn ? v.density
                                         : h == kPhColumn    ? v.ph
                                         : h == kSlopeColumn ? v.slope
                                         : h == kTrapPColumn ? v.trapP
                                                             : v.trapT;
    if (h == kHeatingNoteColumn)
        AppendHeatingNote(text, result);
    else if (value)
        AppendNumber(text, *value,
                     h == kDensityColumn ? std::min(digits + kDensityExtraDigits, 17) : digits,
                     decimalComma);
}

void FormatHeatingCells(HeatingResult& result, int digits, bool decimalComma)
{
    result.cells.clear();
    for (std::size_t h = 0; h < std::size(kHeatingColumns); ++h) {
        AppendHeatingCell(result.cells, h, result, digits, decimalComma);
        result.ends[h] = static_cast<std::uint16_t>(std::min<std::size_t>(result.cells.size(), 65535));
    }
    result.formatted = true;
}

}  // namespace quenwell::table
