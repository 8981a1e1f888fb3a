// Phase relations of H2O-NaCl from 0 to 1000 C, 0 to 5000 bar and 0 to 1
// XNaCl after T. Driesner and C. A. Heinrich (2007), Geochim. Cosmochim.
// Acta 71, 4880-4901 ("DH07"): pure NaCl's melting, sublimation and boiling
// curves, the critical curve, the halite liquidus, the vapour + liquid +
// halite (VLH) curve and the two branches of the liquid + vapour surface.
//
// Temperatures are degrees C, pressures bar, compositions mole fractions of
// NaCl. Pure functions; where water enters (the L + V liquid branch below
// water's critical temperature), it is IAPWS-95 with its Maxwell saturation
// (core/eos/water/iapws95.h).
#pragma once

namespace quenwell::eos::brine {

/// Water's critical point as the critical curve was fitted with it
/// (IAPS-84); IAPWS-95's lies 0.03 K lower, and LiquidBranchAt bridges the
/// two.
inline constexpr double kCriticalCurveTc = 373.976;    ///< degrees C
inline constexpr double kCriticalCurvePc = 220.54915;  ///< bar

/// The triple point of NaCl.
inline constexpr double kNaClTripleT = 800.7;  ///< degrees C
inline constexpr double kNaClTripleP = 5e-4;   ///< bar

/// The melting temperature of halite at p.
double HaliteMeltingTemperature(double p);

/// Pressure of the NaCl sublimation curve (below kNaClTripleT) and of
/// the boiling curve of liquid NaCl (above it).
double NaClSublimationPressure(double t);
double NaClBoilingPressure(double t);

/// The critical curve: its pressure at t (below
/// kCriticalCurveTc the formal extension that the liquid branch uses) and
/// its composition at t >= kCriticalCurveTc (zero below).
double CriticalPressure(double t);
double CriticalComposition(double t);

/// The critical temperature of composition x: IAPWS-95's at x = 0, else
/// where CriticalComposition reaches x; NaN above 1000 degrees C.
double CriticalTemperatureOf(double x);

/// The composition of the liquid saturated with halite.
double HaliteLiquidus(double t, double p);

/// The VLH curve and its liquid's composition, below
/// kNaClTripleT.
double VlhPressure(double t);
double VlhLiquid(double t);

/// The maximum of VlhPressure: 390.147 bar at 594.63 degrees C.
inline constexpr double kVlhMaximumP = 390.147;
inline constexpr double kVlhMaximumT = 594.63;

/// The liquid branch of the L + V surface at one temperature:
/// x(p) = xc + g0 sqrt(pc - p) + g1 (pc - p) + g2 (pc - p)^2 on
/// [pLow, pHigh], from the liquid saturated with halite (VLH, or pure NaCl
/// boiling above kNaClTripleT) at pLow to water boiling at pHigh below
/// water's critical temperature, or to the critical curve above it.
struct LiquidBranch {
    double pc, xc, g0, g1, g2;
    double pLow, xLow;  ///< bar, and the composition there
    double pHigh;       ///< bar
};

/// The lowest temperature of the liquid branch: water's triple point
/// (degrees C), below which IAPWS-95 has no vapour pressure to end it at.
inline constexpr double kLowestBranchT = 0.01;

/// The branch at t (kLowestBranchT to 1000 degrees C); NaN members outside.
///
/// Below IAPWS-95's critical temperature the branch ends at water's Maxwell
/// vapour pressure ps(t), as DH07 prescribe below kCriticalCurveTc. Where
/// the critical curve was fitted to another water, IAPS-84, the two meet
/// only approximately, and the branch bridges them so that it stays
/// continuous and its end's pressure rises with t: from 373.52 C, where the
/// formal critical pressure falls under ps, the branch ends critically at ps
/// itself (pc = ps, xc = 0: the limit of DH07's form as pc - ps reaches
/// zero); from IAPWS-95's critical temperature at its critical pressure
/// (xc = 0 until kCriticalCurveTc, where the curve's composition starts)
/// until the critical curve rises past it at 374.015 C, and on the curve
/// from there.
LiquidBranch LiquidBranchAt(double t);

/// x_VL,liq at p on a branch.
double LiquidComposition(const LiquidBranch& branch, double p);

/// The pressure in [pLow, pHigh] where the branch's liquid has composition
/// x (its bubble point), for x between the branch's ends: pHigh at x = 0
/// (or at xc above water's critical temperature); NaN outside.
double BubblePressure(const LiquidBranch& branch, double x);

/// x_VL,vap at p: the vapour coexisting with the branch's
/// liquid at p. P_NaCl is the sublimation pressure below kNaClTripleT and
/// the boiling pressure above.
double VapourComposition(const LiquidBranch& branch, double t, double p);

}  // namespace quenwell::eos::brine
