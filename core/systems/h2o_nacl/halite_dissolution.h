// The heating stage on the Driesner model for an H2O-NaCl inclusion that
// loses its bubble first and its halite last: liquid + vapour + halite ->
// liquid + halite at Th (on the VLH curve), liquid + halite -> liquid at
// Tm-halite. The inclusion keeps its volume and its bulk composition x_b:
//
//   at Th, liquid of the VLH composition x_L at P_VLH(Th) beside a fraction
//   f_H = (x_b - x_L) / (1 - x_L) of the moles as halite fill the bulk molar
//   volume V_b = (1 - f_H) V_L(Th, P_VLH, x_L) + f_H V_H(Th, P_VLH);
//   at Tm, all of it is liquid on the halite liquidus, x_b = x_sat(Tm, P_m),
//   filling the same volume, V_L(Tm, P_m, x_b) = V_b.
//
// Eliminating x_b through the liquidus leaves P_m, found by a bracketed
// solve from P_VLH(Tm) to 5000 bar (Driesner & Heinrich 2007 for the
// liquidus and VLH curve, Driesner 2007 for the liquid's and halite's
// volumes, on IAPWS-95 water). Above Tm the inclusion follows the liquid's
// isochore from (Tm, P_m); between Th and Tm the halite-saturated liquid
// beside its shrinking halite keeps V_b along the L + H path.
//
// The results are model estimates: the route has not been compared with
// synthetic inclusions, and the model's fit to IAPS-84 water against the
// IAPWS-95 used here moves P_m by up to some tens of bar near 2.5-3 kbar.
//
// Temperatures are degrees C, pressures bar, x mole fractions of NaCl,
// salinity wt.% NaCl, densities kg/m3, molar volumes cm3 per mole of
// H2O + NaCl. Pure functions; where a value does not exist the members are
// NaN: core/systems/h2o_nacl/heating.h decides where the route may be used.
#pragma once

#include <vector>

#include "core/systems/h2o_nacl/curved_isochore.h"

namespace quenwell {

/// The highest Th of the route: above about 595 degrees C the liquid at Th
/// would need the volume's hypersaline branch, which the route has not been
/// checked on.
inline constexpr double kHighestHaliteDissolutionTh = 590.0;

/// One inclusion homogenizing by halite dissolution.
struct HaliteDissolution {
    double th = 0.0;              ///< degrees C, the bubble vanishes
    double tm = 0.0;              ///< degrees C, the last halite dissolves
    double pTh = 0.0;             ///< bar, P_VLH(Th)
    double xLiquidTh = 0.0;       ///< the liquid's x at Th (on the VLH curve)
    double pm = 0.0;              ///< bar, at Tm-halite; NaN above 5000 bar
    double x = 0.0;               ///< bulk mole fraction NaCl
    double salinity = 0.0;        ///< bulk wt.% NaCl
    double molarVolume = 0.0;     ///< bulk, cm3/mol
    double density = 0.0;         ///< bulk, kg/m3
    double haliteFraction = 0.0;  ///< halite's share of the volume at Th
    double slope = 0.0;           ///< dP/dT of the isochore just above Tm
    bool aboveHighestPressure = false;  ///< P_m would lie above 5000 bar
};

/// The inclusion with Th = th and Tm-halite = tm: NaN members (and
/// aboveHighestPressure false) unless kLowestDriesnerTh <= th <= tm <
/// NaCl's triple point; all but th, tm, pTh and xLiquidTh NaN, with
/// aboveHighestPressure set, where P_m lies above 5000 bar.
HaliteDissolution HaliteDissolutionOf(double th, double tm);

/// The liquid's isochore above Tm-halite, started at (Tm, P_m) with the
/// bulk composition and density: for CurvedIsochorePressure,
/// CurvedIsochoreTemperature and CurvedIsochorePoints. NaN members where
/// P_m is.
CurvedIsochore IsochoreAboveTm(const HaliteDissolution& inclusion);

/// The pressure (bar) on the L + H path at th <= t <= tm: where the
/// halite-saturated liquid and its halite fill the bulk volume; NaN outside
/// [th, tm], where P_m is, or above 5000 bar.
double LiquidHalitePathPressure(const HaliteDissolution& inclusion, double t);

/// The L + H path drawn: count + 1 points evenly spaced from (Th, P_VLH(Th))
/// to (Tm, P_m). Empty where P_m is NaN or count < 1.
std::vector<IsochorePoint> LiquidHalitePathPoints(const HaliteDissolution& inclusion, int count);

}  // namespace quenwell
