#include "core/systems/h2o_nacl/heating.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/curved_isochore.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/systems/h2o_nacl/halite_dissolution.h"

namespace quenwell {
namespace {

namespace brine = eos::brine;

// The salinity and Th each model takes, with the rule a salinity above its
// range breaks; below lowestTh (and at or above 0 oC) a Th breaks
// ThBelowTriple, above highestTh ThAboveModel.
struct ModelRange {
    HeatingModel model;
    double highestSalinity;
    HeatingRule salinityAbove;
    double lowestTh;
    double highestTh;
};

// The empirical set's upper Th bounds depend on the salinity (Tc, the
// density's range): EvaluateBodnar tests them itself.
constexpr std::array<ModelRange, 2> kModelRanges = {{
    {HeatingModel::Driesner, kHighestSalinity, HeatingRule::SalinityAboveAll, kLowestDriesnerTh,
     brine::kHighestTemperature},
    {HeatingModel::Bodnar, kHighestHeatingSalinity, HeatingRule::SalinityAbove, kLowestTh,
     std::numeric_limits<double>::infinity()},
}};
static_assert(InEnumOrder(kModelRanges, &ModelRange::model));

// The rules both models open with: the salinity and Th against the model's
// range. Written so that a NaN fails each test: no number is never in range.
HeatingNotes RangeNotes(const HeatingInput& in, HeatingModel model)
{
    const ModelRange& range = kModelRanges[static_cast<std::size_t>(model)];
    HeatingNotes notes;
    if (in.salinity < 0.0)
        notes.add(HeatingRule::SalinityBelowZero);
    if (!(in.salinity <= range.highestSalinity))
        notes.add(range.salinityAbove);
    if (in.th < kLowestTh)
        notes.add(HeatingRule::ThBelowZero);
    else if (in.th < range.lowestTh)
        notes.add(HeatingRule::ThBelowTriple);
    if (in.th > range.highestTh)
        notes.add(HeatingRule::ThAboveModel);
    return notes;
}

// Each model's step, from values whose notes are its RangeNotes.
HeatingValues EvaluateBodnar(const HeatingInput& in, HeatingValues v)
{
    HeatingNotes& notes = v.notes;
    const double s = in.salinity;
    const double th = in.th;
    const double tc = CriticalPointOf(s).temperature;
    if (!(th < tc) && !(th < kLowestTh))
        notes.add(HeatingRule::ThNotBelowTc);
    else if (th > kHighestDensityTh)
        notes.add(HeatingRule::ThAboveDensity);
    if (in.tmHalite && !(*in.tmHalite < th))
        notes.add(HeatingRule::HaliteNotBelowTh);
    // Without a Tm-halite (a salinity typed in), the NaCl held against the
    // halite liquidus at Th (Sterner et al. 1988), where Atkinson's (2002)
    // liquid-vapour surface ends; above the melting point of NaCl there is
    // no halite to saturate.
    const double nacl = in.nacl.value_or(s);
    if (!in.tmHalite && th < kHighestTmHalite &&
        nacl > SalinityFromTmHalite(std::max(th, kLowestTmHalite)))
        notes.add(HeatingRule::SalinityAboveHalite);
    if (!notes.empty())
        return v;

    v.density = DensityAtTh(s, th);
    v.ph = PressureAtTh(s, th);
    if (in.naclEquivalent)
        notes.add(HeatingRule::NaClEquivalent);
    if (nacl > kHaliteBearingSalinity)
        notes.add(HeatingRule::HaliteBearing);
    if (th > tc - kNearCriticalMargin)
        notes.add(HeatingRule::NearCritical);
    if (th > kDensityReliableFractionOfTc * tc)
        notes.add(HeatingRule::DensityUncertain);

    if (th > kHighestIsochoreTh) {
        notes.add(HeatingRule::ThAboveIsochore);
        return v;
    }
    const double slope = IsochoreSlope(s, th);
    v.slope = slope;
    if (th < kLowestReliableIsochoreTh)
        notes.add(HeatingRule::IsochoreLowTh);
    if (th > tc - kIsochoreCriticalMargin)
        notes.add(HeatingRule::IsochoreNearTc);

    if (in.trapT) {
        const double p = IsochorePressure(th, *v.ph, slope, *in.trapT);
        if (!(*in.trapT >= th))
            notes.add(HeatingRule::TrapTBelowTh);
        else if (!(*in.trapT <= kHighestIsochoreTh))
            notes.add(HeatingRule::TrapTAbove);
        else if (!(p <= kHighestIsochorePressure))
            notes.add(HeatingRule::TrapPAbove);
        else
            v.trapP = p;
    }
    if (in.trapP) {
        if (!(*in.trapP >= *v.ph)) {
            notes.add(HeatingRule::TrapPBelowPh);
        } else if (!(*in.trapP <= kHighestIsochorePressure)) {
            notes.add(HeatingRule::TrapPAbove);
        } else {
            const double t = IsochoreTemperature(th, *v.ph, slope, *in.trapP);
            if (!(t <= kHighestIsochoreTh))
                notes.add(HeatingRule::TrapTAbove);
            else
                v.trapT = t;
        }
    }
    return v;
}

// The Driesner model's trapping values on an isochore from (isochore.th,
// isochore.ph), below which the inclusion was not homogeneous (belowStart).
void TrapOnIsochore(const HeatingInput& in, const CurvedIsochore& isochore,
                    HeatingRule belowStart, HeatingValues& v)
{
    HeatingNotes& notes = v.notes;
    if (in.trapT) {
        if (!(*in.trapT >= isochore.th)) {
            notes.add(belowStart);
        } else if (!(*in.trapT <= brine::kHighestTemperature)) {
            notes.add(HeatingRule::TrapTAboveModel);
        } else {
            // NaN where the isochore has left the model's pressures first.
            const double p = CurvedIsochorePressure(isochore, *in.trapT);
            if (!(p <= brine::kHighestPressure))
                notes.add(HeatingRule::TrapPAboveModel);
            else
                v.trapP = p;
        }
    }
    if (in.trapP) {
        if (!(*in.trapP >= isochore.ph)) {
            notes.add(HeatingRule::TrapPBelowPh);
        } else if (!(*in.trapP <= brine::kHighestPressure)) {
            notes.add(HeatingRule::TrapPAboveModel);
        } else {
            // NaN where the isochore reaches that pressure only beyond the
            // model's temperatures.
            const double t = CurvedIsochoreTemperature(isochore, *in.trapP);
            if (!(t <= brine::kHighestTemperature))
                notes.add(HeatingRule::TrapTAboveModel);
            else
                v.trapT = t;
        }
    }
}

// Tm-halite > Th on the Driesner model: the bubble vanishes first, the
// halite last; the input's salinity (vapour-saturated, at Tm-halite) gives
// way to the bulk salinity of the constant-volume balance.
HeatingValues EvaluateHaliteDissolution(const HeatingInput& in)
{
    HeatingValues v;
    HeatingNotes& notes = v.notes;
    if (in.th > kHighestHaliteDissolutionTh) {
        notes.add(HeatingRule::HaliteDissolutionThAbove);
        return v;
    }
    const HaliteDissolution h = HaliteDissolutionOf(in.th, *in.tmHalite);
    if (h.aboveHighestPressure) {
        notes.add(HeatingRule::HaliteDissolutionAbovePressure);
        return v;
    }
    // No balance (Tm-halite at or above NaCl's melting point): as the
    // empirical set, outside these equations.
    if (!std::isfinite(h.pm) || !std::isfinite(h.density)) {
        notes.add(HeatingRule::HaliteNotBelowTh);
        return v;
    }
    v.density = h.density / kKgPerM3PerGPerCm3;
    v.ph = h.pm;
    v.salinity = h.salinity;
    if (in.naclEquivalent)
        notes.add(HeatingRule::NaClEquivalent);
    if (h.pTh < brine::kLowestPressure)
        notes.add(HeatingRule::HaliteDissolutionBelowBar);
    notes.add(HeatingRule::HaliteDissolution);
    if (!(h.slope > 0.0)) {
        notes.add(HeatingRule::IsochoreFalls);
        return v;
    }
    v.slope = h.slope;
    TrapOnIsochore(in, IsochoreAboveTm(h), HeatingRule::TrapTBelowTmHalite, v);
    return v;
}

HeatingValues EvaluateDriesner(const HeatingInput& in, HeatingValues v)
{
    HeatingNotes& notes = v.notes;
    const double s = in.salinity;
    const double th = in.th;
    if (notes.empty() && in.tmHalite && *in.tmHalite > th)
        return EvaluateHaliteDissolution(in);
    if (notes.empty()) {
        switch (RouteAt(MoleFractionOfSalinity(s), th)) {
        case HomogenizationRoute::Liquid:
            break;
        case HomogenizationRoute::Halite:
            notes.add(HeatingRule::HaliteAtTh);
            break;
        case HomogenizationRoute::Critical:
        case HomogenizationRoute::Outside:
            notes.add(HeatingRule::ThNotBelowTc);
            break;
        }
    }
    if (in.tmHalite && !(*in.tmHalite < th))
        notes.add(HeatingRule::HaliteNotBelowTh);
    if (!notes.empty())
        return v;

    const CurvedIsochore isochore = CurvedIsochoreOf(s, th);
    // The one way the liquid route has no density: Eq. 17 at a Ph below
    // water's triple-point pressure, where water has no boiling point.
    if (!std::isfinite(isochore.density)) {
        notes.add(HeatingRule::PhBelowTriple);
        return v;
    }
    if (isochore.ph < brine::kLowestPressure) {
        const double atOneBar = brine::LiquidDensity(th, brine::kLowestPressure, isochore.x);
        if (!(std::fabs(isochore.density - atOneBar) <= kSubBarDensityTolerance * atOneBar)) {
            notes.add(HeatingRule::PhFarBelowModel);
            return v;
        }
    }
    v.density = isochore.density / kKgPerM3PerGPerCm3;
    v.ph = isochore.ph;
    if (in.naclEquivalent)
        notes.add(HeatingRule::NaClEquivalent);
    if (isochore.ph < brine::kLowestPressure)
        notes.add(HeatingRule::PhBelowModel);
    if (!(isochore.slope > 0.0)) {
        notes.add(HeatingRule::IsochoreFalls);
        return v;
    }
    v.slope = isochore.slope;
    TrapOnIsochore(in, isochore, HeatingRule::TrapTBelowTh, v);
    return v;
}

}  // namespace

HeatingValues EvaluateHeating(const HeatingInput& input, HeatingModel model)
{
    HeatingValues v;
    v.notes = RangeNotes(input, model);
    return model == HeatingModel::Driesner ? EvaluateDriesner(input, v) : EvaluateBodnar(input, v);
}

HeatingValues EvaluateHeating(const HeatingInput& input)
{
    return EvaluateHeating(input, HeatingModel::Bodnar);
}

NaClSalinity EvaluateNaClSalinity(double tmIce, std::optional<double> tmHalite)
{
    NaClSalinity r;
    if (tmHalite) {
        r.fromHalite = true;
        if (*tmHalite < kLowestTmHalite)
            r.failedRule = NaClRule::TmHaliteBelow;
        else if (*tmHalite > kHighestTmHalite)
            r.failedRule = NaClRule::TmHaliteAbove;
        else
            r.salinity = SalinityFromTmHalite(*tmHalite);
        return r;
    }
    if (tmIce > kHighestTmIce)
        r.failedRule = NaClRule::TmIceAbove;
    else if (tmIce < kLowestNaClTmIce)
        r.failedRule = NaClRule::TmIceBelowEutectic;
    else
        r.salinity = SalinityFromTmIce(tmIce);
    return r;
}

}  // namespace quenwell
