// The temperatures (degrees C) where the equations' range ends and where
// their branches meet. Every other part of the program names these; none
// types the numbers again.
#pragma once

namespace quenwell {

/// Tm-HH of the NaCl-H2O eutectic: the highest Tm-HH the equations take, and
/// the one where XNaCl is exactly 1 (no CaCl2).
inline constexpr double kEutecticTmHH = -21.2;

/// The lowest Tm-HH and the lowest Tm-ice the equations take.
inline constexpr double kLowestTemperature = -52.0;

/// The highest Tm-ice the equations take.
inline constexpr double kHighestTmIce = 0.0;

/// The lowest Tm-ice of the ternary and NaCl-H2O branches; below it the
/// salinity follows the ice + hydrohalite cotectic.
inline constexpr double kLowestTernaryTmIce = -35.0;

}  // namespace quenwell
