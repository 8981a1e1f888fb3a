// The heating stage of a table: for each row with a Th cell, the inclusion's
// density, its pressure at Th, its isochore slope and the trapping values
// asked for (core/heating.h), as result columns after the freezing stage's.
// A row's heating values never change its freezing-stage results, but for
// one: on the Driesner model, an H2O-NaCl inclusion that homogenizes by
// halite dissolution shows that route's bulk salinity (Branch "halite
// dissolution") in place of the halite-saturation value at Tm-halite. A row
// whose Th cell is empty or not a number, or whose values the rules
// withhold, has empty heating cells and the reason under Heating_note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl/heating.h"
#include "table/record.h"

namespace quenwell::table {

/// The heating models by the names a user gives them (--eos), the default
/// first: the one place these names are.
struct HeatingModelName {
    const char* name;
    HeatingModel model;
};
inline constexpr HeatingModelName kHeatingModels[] = {
    {"driesner", HeatingModel::Driesner},
    {"bodnar", HeatingModel::Bodnar},
};
inline constexpr HeatingModel kDefaultHeatingModel = kHeatingModels[0].model;

/// The model a user's name stands for, in any case, blanks around it
/// ignored, as --system reads its names (--eos).
std::optional<HeatingModel> ParseHeatingModel(std::string_view name);
/// The name a model is given by (kHeatingModels).
const char* HeatingModelNameOf(HeatingModel model);
/// The highest trapping temperature (degrees C) a model's isochores reach,
/// where a --trap-t above is refused: the empirical isochores' 700, the
/// Driesner model's 1000. And what that bound is, for the message.
double HighestTrapTemperature(HeatingModel model);
const char* HighestTrapTemperatureWhy(HeatingModel model);

/// The heating columns, in order: the first three always (with the heating
/// stage), P_trap_bar with a trapping temperature, T_trap_C with a trapping
/// pressure, Heating_note always and last.
inline constexpr const char* kHeatingColumns[] = {"Density_g/cm3", "Ph_bar", "dPdT_bar/C",
                                                  "P_trap_bar",    "T_trap_C", "Heating_note"};
inline constexpr std::size_t kDensityColumn = 0, kPhColumn = 1, kSlopeColumn = 2,
                             kTrapPColumn = 3, kTrapTColumn = 4, kHeatingNoteColumn = 5;
static_assert(std::size(kHeatingColumns) == kHeatingNoteColumn + 1);

/// The density is written with this many more decimals than the other
/// results (--digits), at most 17: at two decimals a density says little.
inline constexpr int kDensityExtraDigits = 2;

/// What the user asked of the heating stage.
struct HeatingRequest {
    std::optional<std::string> thColumn;  ///< --th; found by its usual names when absent
    std::optional<double> trapT;          ///< --trap-t, degrees C
    std::optional<double> trapP;          ///< --trap-p, bar
    HeatingModel model = kDefaultHeatingModel;  ///< --eos
};

/// How the rows' heating stage is read, settled with the header.
struct HeatingLayout {
    std::size_t th = 0;  ///< index of the Th column
    std::optional<double> trapT, trapP;
    HeatingModel model = kDefaultHeatingModel;
    int digits = 2;      ///< of the output cells, as ResultFormat::digits
};

/// The heating stage of one row.
struct HeatingResult {
    HeatingValues values;  ///< what the rules allowed, and their notes
    /// Why the row has no heating values at all (Th unreadable, no
    /// salinity); empty when the rules were applied.
    std::string unread;
    /// The Th the rules were applied to (degrees C), when they were: where
    /// the row's isochore starts on the isochore diagram.
    std::optional<double> th;
};

/// The note of a row: `unread`, or the texts of the rules that applied, in
/// the order of kHeatingRules, joined by "; ". `part` is called with each
/// piece in order.
template <typename Part>
void ForEachNotePart(const HeatingResult& result, Part part)
{
    if (!result.unread.empty()) {
        part(std::string_view(result.unread));
        return;
    }
    bool first = true;
    // The rules that applied, lowest bit first: kHeatingRules's order.
    for (std::uint64_t bits = result.values.notes.bits(); bits != 0; bits &= bits - 1) {
        const HeatingRuleInfo& info = kHeatingRules[static_cast<std::size_t>(__builtin_ctzll(bits))];
        if (!first)
            part(std::string_view("; "));
        part(std::string_view(info.text));
        first = false;
    }
}
/// The same note appended to `text`.
void AppendHeatingNote(std::string& text, const HeatingResult& result);

/// Appends heating cell h (an index into kHeatingColumns) of a row as the
/// output shows it: numbers with `digits` decimals (the density with
/// kDensityExtraDigits more), a decimal comma when `decimalComma`, empty
/// when withheld.
void AppendHeatingCell(std::string& text, std::size_t h, const HeatingResult& result,
                       int digits, bool decimalComma);

/// The value of heating column h (not the note), when the rules gave one.
const std::optional<double>& HeatingValue(const HeatingResult& result, std::size_t h);
/// The decimals heating column h is written with, for results with `digits`.
int HeatingDigits(std::size_t h, int digits);

}  // namespace quenwell::table
