// Pure water on the IAPWS-95 formulation (W. Wagner and A. Pruß, 2002,
// J. Phys. Chem. Ref. Data 31, 387-535): the Helmholtz energy and its
// derivatives, density from temperature and pressure on a chosen branch, and
// the saturation state from the Maxwell criterion on the same equation.
// Units are the release's: T in K, p in MPa, rho in kg/m3.
// Every function is pure: no state between calls.
#pragma once

namespace quenwell::eos::iapws95 {

inline constexpr double kTc = 647.096;      ///< critical temperature, K
inline constexpr double kRhoc = 322.0;      ///< critical density, kg/m3
inline constexpr double kPc = 22.064;       ///< critical pressure, MPa
inline constexpr double kR = 0.46151805;    ///< specific gas constant, kJ/(kg K)
inline constexpr double kTt = 273.16;       ///< triple-point temperature, K

/// The residual part phi^r of the reduced Helmholtz energy and its
/// derivatives by delta = rho/rhoc and tau = Tc/T.
struct Residual {
    double phi, d, dd, t, tt, dt;
};
Residual ResidualPart(double delta, double tau);

/// The ideal-gas part phi^o and the derivatives that differ from zero or
/// from the trivial 1/delta, -1/delta^2.
struct Ideal {
    double phi, t, tt;
};
Ideal IdealPart(double delta, double tau);

/// Pressure and its derivatives at a density and temperature.
struct State {
    double p;       ///< MPa
    double dpdrho;  ///< (dp/drho)_T, MPa m3/kg
    double dpdT;    ///< (dp/dT)_rho, MPa/K
};
State StateAt(double rho, double tK);

/// Which root of p(rho, T) = p a density is taken from.
enum class Branch {
    Stable,  ///< the stable phase: liquid above ps(T), vapour below, fluid above Tc
    Liquid,  ///< the liquid (dense) root, metastable below ps(T) where it exists
    Vapour,  ///< the vapour root, metastable above ps(T) where it exists
};

/// Density at (T, p) on the branch asked for; NaN where that branch has no
/// root (past its spinodal) or the input is not finite and positive.
double Density(double tK, double pMPa, Branch branch = Branch::Stable);

/// The saturation state at T (kTt <= T <= kTc) by the Maxwell criterion:
/// equal pressure and Gibbs energy in both phases. NaN outside that range.
struct Saturation {
    double p;     ///< MPa
    double rhoL;  ///< saturated liquid, kg/m3
    double rhoV;  ///< saturated vapour, kg/m3
};
Saturation SaturationAt(double tK);

/// The saturation temperature at p (the triple-point pressure <= p <= kPc),
/// the inverse of SaturationAt(T).p. NaN outside that range.
double SaturationTemperature(double pMPa);

}  // namespace quenwell::eos::iapws95
