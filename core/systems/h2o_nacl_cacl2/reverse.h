// From a composition back to its temperatures: the inverse of the Calculate
// step. XNaCl gives Tm-HH alone (the XNaCl power law rises with Tm-HH); with
// Tm-HH known, the salinity gives Tm-ice on one piece of one branch:
//
//   XNaCl < 1, Tm-HH >= -35:  ternary, Tm-ice in (Tm-HH, 0]
//                             cotectic point, Tm-ice = Tm-HH
//   XNaCl < 1, Tm-HH <  -35:  ternary, Tm-ice in [-35, 0]
//                             cotectic, Tm-ice in [Tm-HH, -35)
//   XNaCl = 1 (Tm-HH -21.2):  NaCl-H2O, Tm-ice in (-21.2, 0]
//                             cotectic point, Tm-ice = -21.2
//
// Each piece is monotonic over its Tm-ice range (tests/core/reverse_test.cpp
// checks it), so a salinity inside a piece's range has one Tm-ice on it,
// found by a bracketed root finder. Where two pieces reach the same salinity
// the first piece in the list above answers (see Reverse).
#pragma once

#include <array>
#include <cstddef>

#include "core/systems/h2o_nacl_cacl2/composition.h"
#include "core/enum_table.h"

namespace quenwell {

/// Why a composition has no temperatures, or None when it has.
enum class ReverseReason {
    None,
    XNaClNotNumber,        ///< NaN or an infinity
    XNaClOutsideUnit,      ///< below 0 or above 1
    XNaClBelowReach,       ///< below XNaCl at Tm-HH = -52 (about 0.052)
    SalinityNotNumber,     ///< NaN or an infinity
    SalinityNegative,      ///< below 0
    SalinityBelowReach,    ///< below the salinity at Tm-ice = 0 (XNaCl < 1)
    SalinityBetweenBranches,  ///< in the gap between the ternary and the cotectic
    NaClH2OGap,            ///< XNaCl = 1, between the NaCl-H2O curve's end and the eutectic
    SalinityAboveReach,    ///< above the highest salinity for this XNaCl
    SaltNotNumber,         ///< NaCl or CaCl2 (wt.%) NaN or an infinity
    SaltNegative,          ///< NaCl or CaCl2 (wt.%) below 0
    NoSalt,                ///< NaCl and CaCl2 both 0: XNaCl is undefined
};

struct ReverseReasonInfo {
    ReverseReason reason;
    const char* text;  ///< the warning shown for it; empty for None
};

/// Every reason with its warning: the one place these texts are written.
inline constexpr std::array<ReverseReasonInfo, 13> kReverseReasons = {{
    {ReverseReason::None, ""},
    {ReverseReason::XNaClNotNumber, "XNaCl is not a number"},
    {ReverseReason::XNaClOutsideUnit, "XNaCl must be from 0 to 1"},
    {ReverseReason::XNaClBelowReach, "XNaCl is below what Tm-HH from -52 to -21.2 oC gives"},
    {ReverseReason::SalinityNotNumber, "Salinity is not a number"},
    {ReverseReason::SalinityNegative, "Salinity cannot be < 0 wt.%"},
    {ReverseReason::SalinityBelowReach,
     "Salinity is below what Tm-ice up to 0 oC gives for this XNaCl"},
    {ReverseReason::SalinityBetweenBranches,
     "No Tm-ice gives this salinity for this XNaCl: it lies between the ternary and the cotectic"},
    {ReverseReason::NaClH2OGap,
     "No Tm-ice gives this salinity for XNaCl = 1: it lies between the NaCl-H2O curve and the eutectic"},
    {ReverseReason::SalinityAboveReach,
     "Salinity is above what Tm-ice from Tm-HH to 0 oC gives for this XNaCl"},
    {ReverseReason::SaltNotNumber, "NaCl or CaCl2 is not a number"},
    {ReverseReason::SaltNegative, "NaCl and CaCl2 cannot be < 0 wt.%"},
    {ReverseReason::NoSalt, "NaCl and CaCl2 are both 0: XNaCl is undefined"},
}};

/// Returns the warning text of a reason.
constexpr const char* ReasonText(ReverseReason reason)
{
    return kReverseReasons[static_cast<std::size_t>(reason)].text;
}

// ReasonText indexes the table by the enum: both must list the reasons in one order.
static_assert(InEnumOrder(kReverseReasons, &ReverseReasonInfo::reason));

/// How closely a salinity or XNaCl outside a piece's range (relative to the
/// value) still counts as the range's end: rounding in the forward equations
/// moves a composition calculated at an end by a few units in the last place.
inline constexpr double kReverseEndTolerance = 1e-12;

/// The temperatures of one composition, or why there are none.
struct Reversal {
    ReverseReason reason = ReverseReason::None;
    double tmHH = 0.0;   ///< degrees C; positive zero when there is no answer
    double tmIce = 0.0;  ///< degrees C; positive zero when there is no answer
    Branch branch = Branch::Ternary;  ///< meaningful only when found

    bool found() const { return reason == ReverseReason::None; }
};

/// Finds Tm-HH and Tm-ice (degrees C) that the range rules accept and from
/// which Evaluate gives back `xNaCl` (mass ratio NaCl/(NaCl+CaCl2)) and
/// `salinity` (wt.% NaCl+CaCl2), each to about 1e-15 relative; the branch is
/// the one Evaluate takes for them. Any double is a valid input: NaN,
/// infinities, negative values and values out of reach get a reason.
///
/// Where two answers exist, this is the one returned:
/// - XNaCl exactly 1: Tm-HH = -21.2, where XNaCl is 1 by definition (NaCl-H2O
///   branch), not the power law's own root near -21.218 (ternary).
/// - Tm-HH from about -27.23 to -21.81 (XNaCl about 0.469 to 0.923): the
///   cotectic point (Tm-ice = Tm-HH) has a salinity that the ternary also
///   reaches, a little above Tm-HH. The ternary answer is returned, because
///   compositions next to it have ternary answers next to it, while the
///   point stands alone. (Elsewhere the cotectic point lies above the
///   ternary's reach, with a gap of no answer between them; at Tm-ice = -35
///   the ternary ends below the cotectic's start, also with a gap.)
/// A salinity or XNaCl within kReverseEndTolerance of a piece's end is
/// answered with that end.
Reversal Reverse(double xNaCl, double salinity);

/// Reverse for a composition given as its salts, NaCl and CaCl2 (wt.%):
/// XNaCl = NaCl / (NaCl + CaCl2), salinity = NaCl + CaCl2.
Reversal ReverseSalts(double naclWt, double cacl2Wt);

}  // namespace quenwell
