// The heating-stage step of one inclusion: from its salinity and Th to its
// density, its pressure at Th, its isochore slope and, when asked, the
// trapping pressure at a temperature or the trapping temperature at a
// pressure, on one of two models (HeatingModel): the empirical set of
// core/systems/h2o_nacl/h2o_nacl.h with its straight isochores, or the
// Driesner (2007) brine on IAPWS-95 water with its curved isochores
// (core/systems/h2o_nacl/curved_isochore.h). Its rules say where a value is
// withheld and where it comes with a caution; each rule's bound is a named
// constant of those headers (or of core/eos/brine/) and its text is written
// once, in kHeatingRules. A rule's bound itself passes (the comparisons are
// strict, as the freezing-stage rules' are), except where the physics
// excludes it (Th = Tc, Tm-halite = Th, halite saturation at Th).
#pragma once

#include <array>
#include <optional>

#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "core/systems/rule_table.h"

namespace quenwell {

/// The two models of the heating stage.
enum class HeatingModel {
    /// Driesner & Heinrich (2007) phase relations and the Driesner (2007)
    /// brine volume on IAPWS-95 water: curved isochores, 0-1000 oC and
    /// 1-5000 bar.
    Driesner,
    /// The empirical set (Bodnar 1983, Atkinson 2002, Bodnar & Vityk 1994):
    /// straight isochores, kept to reproduce published numbers.
    Bodnar,
};

enum class HeatingRule {
    // Withhold every heating value:
    SalinityBelowZero,  ///< salinity < 0 (a salinity typed in)
    SalinityAbove,      ///< salinity > 40 wt.% (empirical set)
    SalinityAboveAll,   ///< salinity > 100 wt.% (Driesner)
    ThBelowZero,        ///< Th < 0
    ThBelowTriple,      ///< Th < 0.01, water's triple point (Driesner)
    ThAboveModel,       ///< Th > 1000 (Driesner)
    ThNotBelowTc,       ///< Th >= Tc(salinity), or the Th of no number
    ThAboveDensity,     ///< Th > 821, beyond the density's and Ph's range (empirical set)
    HaliteNotBelowTh,   ///< Tm-halite >= Th: homogenization by halite dissolution
    HaliteAtTh,         ///< the liquid is saturated with halite at Th (Driesner)
    HaliteDissolutionThAbove,  ///< Tm-halite > Th, Th > 590 (Driesner)
    HaliteDissolutionAbovePressure,  ///< Tm-halite > Th, P at Tm-halite > 5000 bar (Driesner)
    SalinityAboveHalite,  ///< no Tm-halite, NaCl above halite saturation at Th (empirical set)
    PhBelowTriple,      ///< Eq. 17 at a Ph < water's triple-point pressure, 611.65 Pa (Driesner)
    PhFarBelowModel,    ///< Ph < 1 bar, density > 1% from its 1-bar value (Driesner)
    // Withhold the isochore (slope and trapping values):
    ThAboveIsochore,    ///< Th > 700 (empirical set)
    IsochoreFalls,      ///< dP/dT <= 0 at Th (Driesner)
    // Withhold one trapping value:
    TrapTBelowTh,       ///< trapping temperature < Th
    TrapTBelowTmHalite,  ///< trapping temperature < Tm-halite > Th (Driesner)
    TrapPBelowPh,       ///< trapping pressure < Ph
    TrapPAbove,         ///< trapping pressure (given or found) > 6000 bar (empirical set)
    TrapTAbove,         ///< trapping temperature (given or found) > 700 (empirical set)
    TrapTAboveModel,    ///< trapping temperature (given or found) > 1000 (Driesner)
    TrapPAboveModel,    ///< trapping pressure (given or found) > 5000 bar (Driesner)
    // Give the values with a caution:
    NaClEquivalent,     ///< the salinity holds CaCl2 and is taken as NaCl
    HaliteBearing,      ///< NaCl > 26.3 wt.% (empirical set)
    NearCritical,       ///< Th > Tc - 30 (empirical set)
    DensityUncertain,   ///< Th > 0.7 Tc (degrees C) (empirical set)
    IsochoreLowTh,      ///< Th < 100, on the isochore values (empirical set)
    IsochoreNearTc,     ///< Th > Tc - 75, on the isochore values (empirical set)
    PhBelowModel,       ///< Ph or the trapping pressure < 1 bar (Driesner)
    HaliteDissolutionBelowBar,  ///< Tm-halite > Th, the pressure at Th < 1 bar (Driesner)
    HaliteDissolution,  ///< Tm-halite > Th: every such row (Driesner)
};

/// What a rule does when it applies.
enum class HeatingEffect {
    WithholdAll,       ///< no density, Ph, slope nor trapping value
    WithholdIsochore,  ///< no slope nor trapping value
    WithholdTrap,      ///< no trapping value of its kind
    Caution,           ///< the values stand, with the rule's text
};

/// The models a rule belongs to (its entry's steps): bits by HeatingModel.
constexpr unsigned ModelBit(HeatingModel model) { return 1u << static_cast<unsigned>(model); }
inline constexpr unsigned kDriesnerOnly = ModelBit(HeatingModel::Driesner);
inline constexpr unsigned kBodnarOnly = ModelBit(HeatingModel::Bodnar);
inline constexpr unsigned kBothModels = kDriesnerOnly | kBodnarOnly;

/// A rule's entry: its steps are the models whose step applies it, its text
/// the note written with the values, or instead of them.
using HeatingRuleInfo = RuleEntry<HeatingRule, HeatingEffect>;

/// Every rule in the order its note is written: the one place these texts are.
inline constexpr std::array<HeatingRuleInfo, 33> kHeatingRules = {{
    {HeatingRule::SalinityBelowZero, HeatingEffect::WithholdAll, kBothModels,
     "salinity < 0 wt.%"},
    {HeatingRule::SalinityAbove, HeatingEffect::WithholdAll, kBodnarOnly,
     "salinity > 40 wt.%: outside the range of the heating equations"},
    {HeatingRule::SalinityAboveAll, HeatingEffect::WithholdAll, kDriesnerOnly,
     "salinity > 100 wt.%"},
    {HeatingRule::ThBelowZero, HeatingEffect::WithholdAll, kBothModels,
     "Th < 0 oC: not a liquid-vapour homogenization"},
    {HeatingRule::ThBelowTriple, HeatingEffect::WithholdAll, kDriesnerOnly,
     "Th < 0.01 oC: below water's triple point, where IAPWS-95 has no vapour pressure"},
    {HeatingRule::ThAboveModel, HeatingEffect::WithholdAll, kDriesnerOnly,
     "Th > 1000 oC: outside the range of the Driesner model"},
    {HeatingRule::ThNotBelowTc, HeatingEffect::WithholdAll, kBothModels,
     "Th >= Tc (the critical temperature at this salinity): no homogenization to liquid"},
    {HeatingRule::ThAboveDensity, HeatingEffect::WithholdAll, kBodnarOnly,
     "Th > 821 oC: outside the range of the density and Ph equations (Tc at 30 wt.%)"},
    {HeatingRule::HaliteNotBelowTh, HeatingEffect::WithholdAll, kBothModels,
     "Tm-halite >= Th: homogenization by halite dissolution (outside these equations)"},
    {HeatingRule::HaliteAtTh, HeatingEffect::WithholdAll, kDriesnerOnly,
     "the liquid is saturated with halite at Th: not a liquid-vapour homogenization of this "
     "salinity"},
    {HeatingRule::HaliteDissolutionThAbove, HeatingEffect::WithholdAll, kDriesnerOnly,
     "Th > 590 oC with Tm-halite > Th: outside the range where homogenization by halite "
     "dissolution has been checked"},
    {HeatingRule::HaliteDissolutionAbovePressure, HeatingEffect::WithholdAll, kDriesnerOnly,
     "the pressure at Tm-halite would be > 5000 bar: outside the range of the Driesner model"},
    {HeatingRule::SalinityAboveHalite, HeatingEffect::WithholdAll, kBodnarOnly,
     "salinity above halite saturation at Th: the liquid would hold halite (outside these "
     "equations)"},
    {HeatingRule::PhBelowTriple, HeatingEffect::WithholdAll, kDriesnerOnly,
     "Ph < 6.1 mbar (water's triple-point pressure) where the liquid's volume starts from "
     "water's boiling point, which IAPWS-95 has not there"},
    {HeatingRule::PhFarBelowModel, HeatingEffect::WithholdAll, kDriesnerOnly,
     "Ph < 1 bar, where the liquid's density differs from its value at 1 bar by more than 1%: "
     "too far below the range of the Driesner model"},
    {HeatingRule::ThAboveIsochore, HeatingEffect::WithholdIsochore, kBodnarOnly,
     "Th > 700 oC: outside the range of the isochore slope"},
    {HeatingRule::IsochoreFalls, HeatingEffect::WithholdIsochore, kDriesnerOnly,
     "the isochore falls from Th (dP/dT <= 0 there: water's density maximum, or the "
     "low-pressure volume equation): no slope nor trapping value"},
    {HeatingRule::TrapTBelowTh, HeatingEffect::WithholdTrap, kBothModels,
     "trapping temperature < Th: the inclusion was not homogeneous there"},
    {HeatingRule::TrapTBelowTmHalite, HeatingEffect::WithholdTrap, kDriesnerOnly,
     "trapping temperature < Tm-halite: the inclusion held halite there"},
    {HeatingRule::TrapPBelowPh, HeatingEffect::WithholdTrap, kBothModels,
     "trapping pressure < Ph: the inclusion was not homogeneous there"},
    {HeatingRule::TrapPAbove, HeatingEffect::WithholdTrap, kBodnarOnly,
     "trapping pressure > 6000 bar: beyond the isochores' calibration"},
    {HeatingRule::TrapTAbove, HeatingEffect::WithholdTrap, kBodnarOnly,
     "trapping temperature > 700 oC: beyond the isochores' range"},
    {HeatingRule::TrapTAboveModel, HeatingEffect::WithholdTrap, kDriesnerOnly,
     "trapping temperature > 1000 oC: outside the range of the Driesner model"},
    {HeatingRule::TrapPAboveModel, HeatingEffect::WithholdTrap, kDriesnerOnly,
     "trapping pressure > 5000 bar: outside the range of the Driesner model"},
    {HeatingRule::NaClEquivalent, HeatingEffect::Caution, kBothModels,
     "NaCl-equivalent salinity (the fluid holds CaCl2): approximate values"},
    {HeatingRule::HaliteBearing, HeatingEffect::Caution, kBodnarOnly,
     "salinity > 26.3 wt.% (halite-bearing): density and Ph less certain"},
    {HeatingRule::NearCritical, HeatingEffect::Caution, kBodnarOnly,
     "near-critical (Th > Tc - 30 oC): density may be off by several %"},
    {HeatingRule::DensityUncertain, HeatingEffect::Caution, kBodnarOnly,
     "Th > 0.7 Tc: density uncertain by about 2%"},
    {HeatingRule::IsochoreLowTh, HeatingEffect::Caution, kBodnarOnly,
     "Th < 100 oC: the linear isochore is less accurate (trapping T off by up to 15 oC)"},
    {HeatingRule::IsochoreNearTc, HeatingEffect::Caution, kBodnarOnly,
     "Th > Tc - 75 oC: the linear isochore is less accurate (trapping T off by 10 oC or more)"},
    {HeatingRule::PhBelowModel, HeatingEffect::Caution, kDriesnerOnly,
     "pressure < 1 bar: below the range of the Driesner model (its low-temperature volume "
     "equation taken as written)"},
    {HeatingRule::HaliteDissolutionBelowBar, HeatingEffect::Caution, kDriesnerOnly,
     "liquid + halite at Th below 1 bar (Th below about 108 oC): the Driesner model's "
     "low-temperature volume equation taken as written"},
    {HeatingRule::HaliteDissolution, HeatingEffect::Caution, kDriesnerOnly,
     "homogenization by halite dissolution (Ph is the pressure at Tm-halite): Ph, the density, "
     "the bulk salinity and the isochore above Tm-halite are model estimates of the Driesner "
     "model at constant volume"},
}};

constexpr const auto& RuleTableOf(HeatingRule) { return kHeatingRules; }

static_assert(IsRuleTable(kHeatingRules), "kHeatingRules: in enum order, one RuleSet bit per rule");

/// The rules that applied to one inclusion; their notes are written in the
/// order of kHeatingRules.
using HeatingNotes = RuleSet<HeatingRule>;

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
    /// wt.% NaCl: the bulk salinity where the step finds one (homogenization
    /// by halite dissolution on the Driesner model; it replaces the input's,
    /// which is the vapour-saturated value at Tm-halite).
    std::optional<double> salinity;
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

using NaClRuleInfo = RuleEntry<NaClRule, RuleEffect>;

inline constexpr std::array<NaClRuleInfo, 4> kNaClRules = {{
    {NaClRule::TmIceAbove, RuleEffect::RejectRow, kEveryStep, Text(Rule::TmIceAbove)},
    {NaClRule::TmIceBelowEutectic, RuleEffect::RejectRow, kEveryStep,
     "Tm-ice cannot be < -21.2 oC in H2O-NaCl (other salts or metastable ice)"},
    {NaClRule::TmHaliteBelow, RuleEffect::RejectRow, kEveryStep, "Tm-halite cannot be < 0.1 oC"},
    {NaClRule::TmHaliteAbove, RuleEffect::RejectRow, kEveryStep, "Tm-halite cannot be > 801 oC"},
}};

constexpr const auto& RuleTableOf(NaClRule) { return kNaClRules; }

static_assert(IsRuleTable(kNaClRules), "kNaClRules: in enum order, one RuleSet bit per rule");

struct NaClSalinity {
    std::optional<NaClRule> failedRule;  ///< the rule the temperature breaks
    bool fromHalite = false;             ///< Tm-halite decided
    double salinity = 0.0;               ///< wt.% NaCl; zero when a rule failed
};

/// Salinity from Tm-halite when given, else from Tm-ice (degrees C). A NaN
/// breaks no rule and gives a NaN.
NaClSalinity EvaluateNaClSalinity(double tmIce, std::optional<double> tmHalite);

/// Applies the rules of `model` and computes what they allow. A Th or
/// salinity that is not a finite number withholds everything
/// (ThNotBelowTc). The density is the bulk density of the liquid at Th, Ph
/// the pressure on the liquid-vapour curve there, the slope dP/dT of the
/// isochore at (Th, Ph); the Driesner model's trapping values are on its
/// curved isochore, the empirical set's on a straight line. On the Driesner
/// model an inclusion with Tm-halite > Th homogenizes by halite dissolution
/// (core/systems/h2o_nacl/halite_dissolution.h): Ph is then the pressure at
/// Tm-halite, the density and salinity the bulk values, the slope and the
/// trapping values those of the liquid's isochore from Tm-halite.
HeatingValues EvaluateHeating(const HeatingInput& input, HeatingModel model);

/// The empirical set (HeatingModel::Bodnar), until every caller names its
/// model.
HeatingValues EvaluateHeating(const HeatingInput& input);

}  // namespace quenwell
