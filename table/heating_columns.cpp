/*
 * Turns one row's heating results into output cells and maps the heating models to and from the
 * names users type. AppendHeatingCell picks the note or a number by column index, taking the value
 * from HeatingValue and its decimals from HeatingDigits. The functions keep no state, and the
 * appending ones add to the caller's text without clearing it.
 */
#include "table/heating_columns.h"

#include <algorithm>
#include <iterator>

#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/text/words.h"
#include "table/output.h"

namespace quenwell::table {

std::optional<HeatingModel> ParseHeatingModel(std::string_view name)
{
    name = TrimBlanks(name);
    for (const HeatingModelName& m : kHeatingModels)
        if (EqualNoCase(name, m.name))
            return m.model;
    return std::nullopt;
}

const char* HeatingModelNameOf(HeatingModel model)
{
    for (const HeatingModelName& m : kHeatingModels)
        if (m.model == model)
            return m.name;
    return "";
}

double HighestTrapTemperature(HeatingModel model)
{
    return model == HeatingModel::Driesner ? eos::brine::kHighestTemperature : kHighestIsochoreTh;
}

const char* HighestTrapTemperatureWhy(HeatingModel model)
{
    return model == HeatingModel::Driesner ? "the top of the Driesner model's range"
                                           : "the top of the isochores' range";
}

void AppendHeatingNote(std::string& text, const HeatingResult& result)
{
    ForEachNotePart(result, [&](std::string_view part) { text += part; });
}

// An index past the first four columns ends at trapT, so kHeatingNoteColumn must be handled before
// the call, as AppendHeatingCell does. The reference points into `result`, which must outlive it.
const std::optional<double>& HeatingValue(const HeatingResult& result, std::size_t h)
{
    const HeatingValues& v = result.values;
    return h == kDensityColumn ? v.density
           : h == kPhColumn    ? v.ph
           : h == kSlopeColumn ? v.slope
           : h == kTrapPColumn ? v.trapP
                               : v.trapT;
}

int HeatingDigits(std::size_t h, int digits)
{
    // With digits 2 the density gets 4 decimals; with 16 or 17 it gets 17.
    return h == kDensityColumn ? std::min(digits + kDensityExtraDigits, 17) : digits;
}

void AppendHeatingCell(std::string& text, std::size_t h, const HeatingResult& result,
                       int digits, bool decimalComma)
{
    if (h == kHeatingNoteColumn)
        AppendHeatingNote(text, result);
    else if (const std::optional<double>& value = HeatingValue(result, h))
        AppendNumber(text, *value, HeatingDigits(h, digits), decimalComma);
}

}  // namespace quenwell::table
