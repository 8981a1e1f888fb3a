// The H2O-NaCl system from the heating stage: salinity from the melting of
// ice or halite, and, for an inclusion that homogenizes liquid + vapour to
// liquid at Th, its bulk density, its pressure at Th, the slope of its
// isochore, the trapping pressure or temperature on that (linear) isochore,
// and the critical point that bounds all of them.
//
//   salinity, ice       Bodnar (1993), Geochim. Cosmochim. Acta 57, 683-684
//                       (core/composition.h's NaCl-H2O branch: one equation)
//   salinity, halite    Sterner, Hall & Bodnar (1988), Geochim. Cosmochim.
//                       Acta 52, 989-1005
//   density at Th       Bodnar (1983), Econ. Geol. 78, 535-542
//   pressure at Th      Atkinson (2002), MSc thesis, Virginia Tech
//   isochore slope      Bodnar & Vityk (1994), in De Vivo & Frezzotti (eds),
//                       Fluid Inclusions in Minerals, Virginia Tech, 117-130
//   critical point      Knight & Bodnar (1989), Geochim. Cosmochim. Acta 53, 3-8
//
// Temperatures are degrees C, salinity wt.% NaCl (or NaCl-equivalent),
// pressure bar, density g/cm3, slopes bar per degree C. Every function here
// is pure arithmetic and checks nothing: core/heating.h decides where each
// may be used and says why not.
#pragma once

#include "core/systems/h2o_nacl_cacl2/bounds.h"

namespace quenwell {

// The bounds of the equations' ranges, each named once.

/// The lowest Tm-ice of H2O-NaCl: its eutectic.
inline constexpr double kLowestNaClTmIce = kEutecticTmHH;
/// Tm-halite from the hydrohalite-halite peritectic to the melting point of NaCl.
inline constexpr double kLowestTmHalite = 0.1;
inline constexpr double kHighestTmHalite = 801.0;
/// The highest salinity (wt.%) the density, pressure and isochore are used for.
inline constexpr double kHighestHeatingSalinity = 40.0;
/// Above this NaCl content (wt.% NaCl) the liquid is saturated with halite
/// at 25 degrees C in H2O-NaCl: a halite-bearing inclusion. For a fluid
/// with CaCl2 its NaCl content is held against the same bound, not its
/// total salinity: a brine that is mostly CaCl2 holds no halite. (CaCl2
/// lowers the solubility of halite, so such a fluid may be saturated with
/// somewhat less NaCl.)
inline constexpr double kHaliteBearingSalinity = 26.3;
/// The lowest Th of a liquid-vapour homogenization.
inline constexpr double kLowestTh = 0.0;
/// The highest Th the density (Bodnar 1983) and Ph (Atkinson 2002) are used
/// at: the critical temperature of Knight & Bodnar (1989) at 30 wt.%, the
/// highest salinity of their data (821.03), rounded down. Below 30 wt.% the
/// critical temperature bounds Th before; above it Tc is an extrapolation
/// (1535 degrees C at 40 wt.%), and past about 900 degrees C the density
/// polynomial's t^8 term turns the density negative.
inline constexpr double kHighestDensityTh = 821.0;
/// The highest Th of the isochore slope's range.
inline constexpr double kHighestIsochoreTh = 700.0;
/// The highest pressure (bar) of the isochores' calibration.
inline constexpr double kHighestIsochorePressure = 6000.0;
/// Th within this many degrees below Tc is near-critical.
inline constexpr double kNearCriticalMargin = 30.0;
/// Above this fraction of Tc (degrees C) the density is known to about 2%
/// rather than 1%.
inline constexpr double kDensityReliableFractionOfTc = 0.7;
/// The linear isochore is least accurate below this Th ...
inline constexpr double kLowestReliableIsochoreTh = 100.0;
/// ... and within this many degrees below Tc.
inline constexpr double kIsochoreCriticalMargin = 75.0;
/// Where the pressure equations of Atkinson (2002) change: the second from
/// 300, the third from 484 degrees C.
inline constexpr double kPressureEq2Th = 300.0;
inline constexpr double kPressureEq3Th = 484.0;

/// The name of the salinity method when the salinity comes from halite
/// dissolution (the ice-melting method is BranchName(Branch::NaClH2O)).
inline constexpr const char* kHaliteMethodName = "halite";

/// Salinity (wt.% NaCl) from last ice melting: the NaCl-H2O branch of
/// core/composition.h (Bodnar 1993).
double SalinityFromTmIce(double tmIce);

/// Salinity (wt.% NaCl) from halite dissolution (Sterner et al. 1988).
double SalinityFromTmHalite(double tmHalite);

/// d(salinity)/d(Tm-halite), wt.% per degree C.
double SalinitySlopeTmHalite(double tmHalite);

/// Density (g/cm3) of the liquid at Th, the inclusion's bulk density
/// (Bodnar 1983).
double DensityAtTh(double salinity, double th);

/// Pressure (bar) on the liquid-vapour curve at Th (Atkinson 2002: one of
/// three equations by Th, split at kPressureEq2Th and kPressureEq3Th).
double PressureAtTh(double salinity, double th);

/// The same with the equation chosen (1, 2 or 3), for checks at the splits.
double PressureAtThByEquation(int equation, double salinity, double th);

/// Slope (bar per degree C) of the isochore through (Th, Ph) (Bodnar & Vityk
/// 1994).
double IsochoreSlope(double salinity, double th);

/// Pressure (bar) at temperature t on the linear isochore through (th, ph)
/// with the given slope.
double IsochorePressure(double th, double ph, double slope, double t);

/// Temperature (degrees C) at pressure p on the same isochore.
double IsochoreTemperature(double th, double ph, double slope, double p);

/// The critical point of H2O-NaCl at a salinity (Knight & Bodnar 1989).
struct CriticalPoint {
    double temperature;  ///< degrees C
    double pressure;     ///< bar
};
CriticalPoint CriticalPointOf(double salinity);

}  // namespace quenwell
