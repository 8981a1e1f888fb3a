// The heating-stage step of one inclusion: from its salinity and Th to its
// density, its pressure at Th, its isochore slope and, when asked, the
// trapping pressure at a temperature or the trapping temperature at a
// pressure (core/h2o_nacl.h). Its rules say where a value is withheld and
// where it comes with a caution; each rule's bound is a named constant of
// core/h2o_nacl.h and its text is written once, in kHeatingRules. A rule's
// bound itself passes (the comparisons are strict, as the freezing-stage
// rules' are), except where the physics excludes it (Th = Tc, Tm-halite = Th).
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "core/enum_table.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"

namespace quenwell {

enum class HeatingRule {
    // Withhold every heating value:
    SalinityBelowZero,  ///< salinity < 0 (a salinity typed in)
    SalinityAbove,      ///< salinity > 40 wt.%
    ThBelowZero,        ///< Th < 0
    ThNotBelowTc,       ///< Th >= Tc(salinity), or the Th of no number
    ThAboveDensity,     ///< Th > 821, beyond the density's and Ph's range
    HaliteNotBelowTh,   ///< Tm-halite >= Th: homogenization by halite dissolution
    SalinityAboveHalite,  ///< no Tm-halite, NaCl above halite saturation at Th
    // Withhold the isochore (slope and trapping values):
    ThAboveIsochore,    ///< Th > 700
    // Withhold one trapping value:
    TrapTBelowTh,       ///< trapping temperature < Th
    TrapPBelowPh,       ///< trapping pressure < Ph
    TrapPAbove,         ///< trapping pressure (given or found) > 6000 bar
    TrapTAbove,         ///< trapping temperature (given or found) > 700
    // Give the values with a caution:
    NaClEquivalent,     ///< the salinity holds CaCl2 and is taken as NaCl
    HaliteBearing,      ///< NaCl > 26.3 wt.%
    NearCritical,       ///< Th > Tc - 30
    DensityUncertain,   ///< Th > 0.7 Tc (degrees C)
    IsochoreLowTh,      ///< Th < 100, on the isochore values
    IsochoreNearTc,     ///< Th > Tc - 75, on the isochore values
};

/// What a rule does when it applies.
enum class HeatingEffect {
    WithholdAll,       ///< no density, Ph, slope nor trapping value
    WithholdIsochore,  ///< no slope nor trapping value
    WithholdTrap,      ///< no trapping value of its kind
    Caution,           ///< the values stand, with the rule's text
};

struct HeatingRuleInfo {
    HeatingRule rule;
    HeatingEffect effect;
    const char* text;  ///< the note written with the values, or instead of them
};

/// Every rule in the order its note is written: the one place these texts are.
inline constexpr std::array<HeatingRuleInfo, 18> kHeatingRules = {{
    {HeatingRule::SalinityBelowZero, HeatingEffect::WithholdAll, "salinity < 0 wt.%"},
    {HeatingRule::SalinityAbove, HeatingEffect::WithholdAll,
     "salinity > 40 wt.%: outside the range of the heating equations"},
    {HeatingRule::ThBelowZero, HeatingEffect::WithholdAll,
     "Th < 0 oC: not a liquid-vapour homogenization"},
    {HeatingRule::ThNotBelowTc, HeatingEffect::WithholdAll,
     "Th >= Tc (the critical temperature at this salinity): no homogenization to liquid"},
    {HeatingRule::ThAboveDensity, HeatingEffect::WithholdAll,
     "Th > 821 oC: outside the range of the density and Ph equations (Tc at 30 wt.%)"},
    {HeatingRule::HaliteNotBelowTh, HeatingEffect::WithholdAll,
     "Tm-halite >= Th: homogenization by halite dissolution (outside these equations)"},
    {HeatingRule::SalinityAboveHalite, HeatingEffect::WithholdAll,
     "salinity above halite saturation at Th: the liquid would hold halite (outside these "
     "equations)"},
    {HeatingRule::ThAboveIsochore, HeatingEffect::WithholdIsochore,
     "Th > 700 oC: outside the range of the isochore slope"},
    {HeatingRule::TrapTBelowTh, HeatingEffect::WithholdTrap,
     "trapping temperature < Th: the inclusion was not homogeneous there"},
    {HeatingRule::TrapPBelowPh, HeatingEffect::WithholdTrap,
     "trapping pressure < Ph: the inclusion was not homogeneous there"},
    {HeatingRule::TrapPAbove, HeatingEffect::WithholdTrap,
     "trapping pressure > 6000 bar: beyond the isochores' calibration"},
    {HeatingRule::TrapTAbove, HeatingEffect::WithholdTrap,
     "trapping temperature > 700 oC: beyond the isochores' range"},
    {HeatingRule::NaClEquivalent, HeatingEffect::Caution,
     "NaCl-equivalent salinity (the fluid holds CaCl2): approximate values"},
    {HeatingRule::HaliteBearing, HeatingEffect::Caution,
     "salinity > 26.3 wt.% (halite-bearing): density and Ph less certain"},
    {HeatingRule::NearCritical, HeatingEffect::Caution,
     "near-critical (Th > Tc - 30 oC): density may be off by several %"},
    {HeatingRule::DensityUncertain, HeatingEffect::Caution,
     "Th > 0.7 Tc: density uncertain by about 2%"},
    {HeatingRule::IsochoreLowTh, HeatingEffect::Caution,
     "Th < 100 oC: the linear isochore is less accurate (trapping T off by up to 15 oC)"},
    {HeatingRule::IsochoreNearTc, HeatingEffect::Caution,
     "Th > Tc - 75 oC: the linear isochore is less accurate (trapping T off by 10 oC or more)"},
}};

constexpr const HeatingRuleInfo& InfoOf(HeatingRule rule)
{
    return kHeatingRules[static_cast<std::size_t>(rule)];
}

static_assert(InEnumOrder(kHeatingRules, &HeatingRuleInfo::rule));

/// The rules that applied to one inclusion, in the order of kHeatingRules.
class HeatingNotes {
public:
    bool has(HeatingRule rule) const { return (bits_ >> static_cast<unsigned>(rule)) & 1u; }
    void add(HeatingRule rule) { bits_ |= 1u << static_cast<unsigned>(rule); }
    bool empty() const { return bits_ == 0; }

private:
    unsigned bits_ = 0;
};

struct HeatingInput {
    double salinity = 0.0;               ///< wt.% NaCl or NaCl-equivalent
    double th = 0.0;                     ///< degrees C, L + V -> L
    std::optional<double> tmHalite;      ///< degrees C, when halite was seen to dissolve
    bool naclEquivalent = false;         ///< the salinity holds CaCl2
    /// wt.% NaCl of a salinity that holds CaCl2 (with naclEquivalent): the
    /// halite-bearing caution follows it; the salinity itself when absent.
    std::optional<double> nacl;
    std::optional<double> trapT;         ///< degrees C: find P_trap
    std::optional<double> trapP;         ///< bar: find T_trap
};

struct HeatingValues {
    std::optional<double> density;  ///< g/cm3
    std::optional<double> ph;       ///< bar
    std::optional<double> slope;    ///< bar per degree C
    std::optional<double> trapP;    ///< bar, at the input's trapT
    std::optional<double> trapT;    ///< degrees C, at the input's trapP
    HeatingNotes notes;
};

/// The salinity of an H2O-NaCl inclusion: from Tm-halite when one is given,
/// else from Tm-ice, each within its range; the texts of the range rules
/// are written once, in kNaClRules.
enum class NaClRule {
    TmIceAbove,          ///< Tm-ice > 0
    TmIceBelowEutectic,  ///< Tm-ice < -21.2
    TmHaliteBelow,       ///< Tm-halite < 0.1
    TmHaliteAbove,       ///< Tm-halite > 801
};

struct NaClRuleInfo {
    NaClRule rule;
    const char* warningText;
};

inline constexpr std::array<NaClRuleInfo, 4> kNaClRules = {{
    {NaClRule::TmIceAbove, InfoOf(Rule::TmIceAbove).warningText},
    {NaClRule::TmIceBelowEutectic,
     "Tm-ice cannot be < -21.2 oC in H2O-NaCl (other salts or metastable ice)"},
    {NaClRule::TmHaliteBelow, "Tm-halite cannot be < 0.1 oC"},
    {NaClRule::TmHaliteAbove, "Tm-halite cannot be > 801 oC"},
}};

constexpr const NaClRuleInfo& InfoOf(NaClRule rule)
{
    return kNaClRules[static_cast<std::size_t>(rule)];
}

static_assert(InEnumOrder(kNaClRules, &NaClRuleInfo::rule));

struct NaClSalinity {
    std::optional<NaClRule> failedRule;  ///< the rule the temperature breaks
    bool fromHalite = false;             ///< Tm-halite decided
    double salinity = 0.0;               ///< wt.% NaCl; zero when a rule failed
};

/// Salinity from Tm-halite when given, else from Tm-ice (degrees C). A NaN
/// breaks no rule and gives a NaN.
NaClSalinity EvaluateNaClSalinity(double tmIce, std::optional<double> tmHalite);

/// Applies the rules and computes what they allow. A Th or salinity that is
/// not a finite number withholds everything (ThNotBelowTc).
HeatingValues EvaluateHeating(const HeatingInput& input);

}  // namespace quenwell
