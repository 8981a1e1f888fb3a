// Composition of an inclusion's fluid in H2O-NaCl-CaCl2 from its two melting
// temperatures: XNaCl from hydrohalite melting (Tm-HH), salinity from last ice
// melting (Tm-ice) on one of three branches.
//
// Temperatures are degrees Celsius, XNaCl is the mass ratio NaCl/(NaCl+CaCl2),
// salinity is wt.% NaCl+CaCl2. Every function here is pure arithmetic on
// doubles; none checks its inputs (the range rules in rules.h decide
// whether the equations may be used at all) and none throws.
#pragma once

namespace quenwell {

/// The three ways the salinity is computed.
enum class Branch {
    Ternary,   ///< polynomial in Tm-ice and XNaCl, Tm-ice from -35 to 0
    NaClH2O,   ///< ice-melting curve of NaCl-H2O, XNaCl exactly 1
    Cotectic,  ///< ice + hydrohalite cotectic, a function of Tm-ice alone
};

/// Returns a short English name of the branch: "ternary", "NaCl-H2O" or
/// "cotectic".
const char* BranchName(Branch branch);

/// Returns XNaCl for a hydrohalite melting temperature (degrees C). Exactly
/// 1.0 at Tm-HH = -21.2; elsewhere the power law, not clamped to 1 (just
/// below -21.2 it gives up to about 1.0025).
double ComputeXNaCl(double tmHH);

/// Returns which branch ComputeSalinity takes. The tests run in this order
/// and the first that holds decides: Tm-ice == Tm-HH gives the cotectic;
/// Tm-ice < -35 gives the cotectic; XNaCl == 1 gives NaCl-H2O; else ternary.
Branch SalinityBranch(double tmHH, double tmIce, double xNaCl);

/// Salinity (wt.%) on the ternary branch.
double TernarySalinity(double tmIce, double xNaCl);

/// The powers (Tm-ice / 10)^0..6 the ternary polynomial sums, and that
/// polynomial from them, XNaCl and Pow(XNaCl, 2): TernarySalinity in two
/// steps, the same to the last bit, for callers that keep the powers.
struct TernaryPowers {
    double of[7];
};
TernaryPowers TernaryPowersOf(double tmIce);
double TernarySalinityFrom(const TernaryPowers& powers, double xNaCl, double xNaClSquared);

/// Salinity (wt.%) on the NaCl-H2O ice-melting curve; a zero result is
/// always a positive zero.
double NaClH2OSalinity(double tmIce);

/// Salinity (wt.%) on the ice + hydrohalite cotectic.
double CotecticSalinity(double tmIce);

/// Salinity (wt.%) on the given branch, whatever the branch tests would say.
double SalinityOnBranch(Branch branch, double tmIce, double xNaCl);

/// Returns the salinity (wt.%). xNaCl must be the very value ComputeXNaCl
/// returned for tmHH: the branch choice compares it with 1 exactly.
double ComputeSalinity(double tmHH, double tmIce, double xNaCl);

}  // namespace quenwell
