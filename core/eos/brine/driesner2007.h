// The volume of H2O-NaCl liquid after T. Driesner (2007), Geochim.
// Cosmochim. Acta 71, 4902-4919 ("D07"): the molar volume of the brine at
// (T, P, x) is that of pure water at the same P and a scaled temperature
// T*_V (Eq. 7), with water from IAPWS-95 (core/eos/water/iapws95.h). Where
// T*_V lies above water's boiling point at P, the liquid's volume continues
// as a cubic in T*_V tangent to saturated liquid water (Eq. 17), and the
// hypersaline liquid at high temperature and low pressure has a volume
// logarithmic in P (Eq. 18).
//
// Temperatures are degrees C, pressures bar, compositions mole fractions of
// NaCl, densities kg/m3. Pure functions, no state between calls.
//
// Where Eq. 7 holds, the brine's density is water's at (T*_V, P) times the
// ratio of molar masses, fixed by x: along an isochore water keeps one
// density too, and a point of the isochore is where water's pressure at that
// density and T*_V is P. The isochore solves use that (one evaluation of the
// Helmholtz energy per step, no density solve) and fall back to solving the
// brine's density itself where another equation holds.
#pragma once

namespace quenwell::eos::brine {

/// The molar masses the model's compositions and densities use, g/mol.
inline constexpr double kMolarMassH2O = 18.015;
inline constexpr double kMolarMassNaCl = 58.443;

/// The range the model was fitted to.
inline constexpr double kLowestTemperature = 0.0;     ///< degrees C
inline constexpr double kHighestTemperature = 1000.0;  ///< degrees C
inline constexpr double kLowestPressure = 1.0;         ///< bar
inline constexpr double kHighestPressure = 5000.0;     ///< bar

/// The mole fraction of NaCl of a mass fraction w.
double MoleFraction(double w);

/// The mass fraction of NaCl of a mole fraction x.
double MassFraction(double x);

/// T*_V (degrees C) and its derivative by T at constant P and x.
struct ScaledTemperature {
    double t;
    double dt;
};
ScaledTemperature ScaledTemperatureAt(double t, double p, double x);

/// Which of D07's volume equations gave a liquid's volume.
enum class VolumeEquation {
    Eq7,   ///< water at T*_V
    Eq17,  ///< T*_V above water's boiling point at P (P below water's pc)
    Eq18,  ///< hypersaline liquid above kVlhMaximumT, below kVlhMaximumP
};

/// Which equation applies at (t, p, x).
VolumeEquation VolumeEquationAt(double t, double p, double x);

/// The density of the liquid (or the one-phase fluid) at (t, p, x), kg/m3;
/// NaN where water has no density to give. At x = 0 it is IAPWS-95's
/// liquid-branch density, bit for bit (Eq. 17 above boiling: the liquid's
/// continuation, not the vapour).
double LiquidDensity(double t, double p, double x);

/// The same with its derivatives.
struct Density {
    double rho;     ///< kg/m3
    double dRhodP;  ///< at constant T and x, kg/m3 per bar
    double dRhodT;  ///< at constant P and x, kg/m3 per K
    VolumeEquation equation;
};
Density LiquidDensityWithDerivatives(double t, double p, double x);

/// The density of halite at (t, p), kg/m3: Driesner (2007) Eqs. 2-3 with
/// its Table 3, rho = l0 + l1 T + l2 T^2 + (l3 + l4 exp(T / l5)) P.
double HaliteDensity(double t, double p);

/// Halite's molar volume at (t, p), cm3/mol.
double HaliteMolarVolume(double t, double p);

/// The molar volume (cm3 per mole of H2O + NaCl) of the liquid of
/// composition x at (t, p): LiquidDensity's, NaN where it is.
double LiquidMolarVolume(double t, double p, double x);

/// The isochore of the liquid of composition x and density rho (kg/m3): the
/// pressure in [pLow, kHighestPressure] where it has that density at t,
/// from an estimate pGuess; NaN where there is none (the isochore lies
/// above kHighestPressure at t).
double IsochorePressure(double t, double x, double rho, double pLow, double pGuess);

/// The same isochore's temperature in [tLow, kHighestTemperature] at p,
/// from an estimate tGuess; NaN where there is none (it reaches p only
/// beyond kHighestTemperature).
double IsochoreTemperature(double p, double x, double rho, double tLow, double tGuess);

}  // namespace quenwell::eos::brine
