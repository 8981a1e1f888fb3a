// The heating stage on the Driesner model: an H2O-NaCl inclusion that
// homogenizes liquid + vapour -> liquid at Th, its pressure Ph on the
// liquid branch of the L+V surface (Driesner & Heinrich 2007), its bulk
// density, the liquid's density at (Th, Ph) (Driesner 2007 on IAPWS-95
// water), and its isochore: the pressure at each temperature where the
// brine of that composition has that density, curved as the equation of
// state makes it. And the curves the isochore diagram draws with it: the
// liquid-vapour curve of a salinity and its critical point.
//
// Temperatures are degrees C, salinity wt.% NaCl, pressure bar, density
// kg/m3. Every function is pure and checks its inputs only as far as its
// numbers need: core/systems/h2o_nacl/heating.h decides where each may be
// used and says why not; where a value does not exist (out of the model's
// range, not on the L+V -> L route) the functions give NaN.
#pragma once

#include <vector>

#include "core/eos/brine/driesner_heinrich2007.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"

namespace quenwell {

/// Salinity is a mass fraction: above 100 wt.% it is not one.
inline constexpr double kHighestSalinity = 100.0;
/// The lowest Th of the step: water's triple point, where the L + V liquid
/// branch starts.
inline constexpr double kLowestDriesnerTh = eos::brine::kLowestBranchT;
/// Below 1 bar the volume's Eq. 17 is taken as written; where the density
/// at Ph then differs from the density at 1 bar by more than this fraction
/// (a liquid's compressibility accounts for about 4e-5), it has left the
/// liquid's physics (20 wt.% below about 30 C, -20% at 25 wt.% and 10 C).
inline constexpr double kSubBarDensityTolerance = 0.01;
/// kg/m3 in one g/cm3.
inline constexpr double kKgPerM3PerGPerCm3 = 1000.0;

/// Mole fraction of NaCl from wt.% NaCl (the molar masses of Driesner 2007).
double MoleFractionOfSalinity(double salinity);

/// Where the L + V -> L route stands for a composition at Th.
enum class HomogenizationRoute {
    Liquid,    ///< homogenizes to liquid: the curved isochore exists
    Critical,  ///< Th >= Tc(x): to vapour or critically (not this step)
    Halite,    ///< x >= the halite-saturated liquid's at Th (L + V + H there)
    Outside,   ///< Th or x outside 0.01-1000 oC, 0-1, or not a number
};

/// The route of a liquid of mole fraction x homogenizing at th.
HomogenizationRoute RouteAt(double x, double th);

/// One inclusion on its isochore.
struct CurvedIsochore {
    double x = 0.0;        ///< mole fraction NaCl
    double th = 0.0;       ///< degrees C
    double ph = 0.0;       ///< bar, on the L+V liquid branch at th
    double density = 0.0;  ///< kg/m3, the liquid's at (th, ph)
    double slope = 0.0;    ///< dP/dT at (th, ph), bar per degree C
};

/// The isochore of an inclusion of this salinity homogenizing to liquid at
/// th; NaN members when RouteAt is not Liquid, and a NaN density where Ph
/// lies below water's triple-point pressure (6.1 mbar, a brine homogenizing
/// within a few degrees of 0 C) and the volume's Eq. 17 holds there: it
/// starts from water's boiling point at Ph, which IAPWS-95 has not.
CurvedIsochore CurvedIsochoreOf(double salinity, double th);

/// Pressure (bar) on the isochore at t >= th; NaN where it lies above 5000
/// bar (outside the model) or t is outside [th, 1000].
double CurvedIsochorePressure(const CurvedIsochore& isochore, double t);

/// Temperature (degrees C) where the isochore reaches p in [ph, 5000]; NaN
/// where it does not before 1000 degrees C.
double CurvedIsochoreTemperature(const CurvedIsochore& isochore, double p);

/// A point of an isochore, degrees C and bar.
struct IsochorePoint {
    double t, p;
};

/// The isochore drawn: count + 1 points evenly spaced from (th, ph) to tEnd
/// (at most 1000 degrees C), ending instead where the isochore reaches 5000
/// bar, with that point. Empty where the isochore does not exist.
std::vector<IsochorePoint> CurvedIsochorePoints(const CurvedIsochore& isochore, double tEnd,
                                                int count);

/// The pressure (bar) of the liquid-vapour curve of a salinity at t: where
/// a liquid of that composition starts to boil (the liquid branch of the L+V
/// surface); NaN at and above its critical temperature or where that liquid
/// would be saturated with halite.
double DriesnerBubblePressure(double salinity, double t);

/// The critical point of a salinity on the Driesner & Heinrich (2007)
/// critical curve; NaN members when it lies above 1000 degrees C.
CriticalPoint DriesnerCriticalPointOf(double salinity);

}  // namespace quenwell
