#include "table/heating.h"

#include "core/text.h"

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

}  // namespace quenwell::table
