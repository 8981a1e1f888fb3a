// The page's heating stage of one inclusion: from Th and a salinity (the
// calculator's Tm-HH and Tm-ice, a typed NaCl-equivalent salinity, or a
// Tm-halite) to the heating values, with the table library's own steps, so
// that the numbers and notes are those of quenwell-batch --heating.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl/heating.h"

namespace quenwell::web {

/// Reads a trapping value as quenwell-batch reads --trap-t and --trap-p:
/// none when `text` is blank, else a finite number, and a temperature
/// (`temperature`) no higher than the model's isochores reach
/// (table::HighestTrapTemperature). False, with the page's message for the
/// field, when it is not one.
bool ReadTrap(std::string_view text, bool temperature, HeatingModel model,
              std::optional<double>& value, std::string& error);

}  // namespace quenwell::web

extern "C" {

/// Where the salinity comes from.
enum QwSalinitySource {
    kQwFromCalculator = 0,  ///< a = Tm-HH, b = Tm-ice (degrees C)
    kQwTyped = 1,           ///< a = salinity, wt.% NaCl-equivalent
    kQwFromHalite = 2,      ///< a = Tm-halite (degrees C)
};

/// Computes one inclusion from field texts (UTF-8, not NUL-terminated) on
/// the model named by `eos` (as quenwell-batch --eos reads it; empty for
/// the default). Returns lines: the salinity, Density_g/cm3, Ph_bar,
/// dPdT_bar/C, P_trap_bar, T_trap_C and the note, each as quenwell-batch
/// writes it with two decimals (an empty line where there is no value);
/// valid until the next call.
const char* qw_heating(int source, const char* a, std::size_t aSize, const char* b,
                       std::size_t bSize, const char* th, std::size_t thSize, const char* trapT,
                       std::size_t trapTSize, const char* trapP, std::size_t trapPSize,
                       const char* eos, std::size_t eosSize);

}  // extern "C"
