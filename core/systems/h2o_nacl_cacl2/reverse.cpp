#include "core/systems/h2o_nacl_cacl2/reverse.h"

#include <cmath>
#include <limits>

#include "core/numeric/roots.h"
#include "core/systems/h2o_nacl_cacl2/bounds.h"

namespace quenwell {
namespace {

using numeric::FindRoot;


bool NearOrAbove(double value, double bound)
{
    return value >= bound - kReverseEndTolerance * std::fabs(bound);
}

bool NearOrBelow(double value, double bound)
{
    return value <= bound + kReverseEndTolerance * std::fabs(bound);
}

/// Tm-HH for an XNaCl below 1 on the power law, from -52 up to below -21.2
/// (where XNaCl is 1 by definition); NaN when even -52 gives more.
double TmHHForXNaCl(double xNaCl)
{
    const double lo = kLowestTemperature;
    const double hi = std::nextafter(kEutecticTmHH, lo);  // XNaCl about 1.0025 there
    const double xLo = ComputeXNaCl(lo);
    if (xNaCl <= xLo)
        return NearOrAbove(xNaCl, xLo) ? lo : std::numeric_limits<double>::quiet_NaN();
    const auto f = [xNaCl](double hh) { return ComputeXNaCl(hh) - xNaCl; };
    double hh = FindRoot(f, lo, hi, xLo - xNaCl, f(hi));
    // The power law reaches 1 near -21.218, but XNaCl of exactly 1 would send
    // the calculation to the NaCl-H2O branch: stay where it is below 1.
    while (ComputeXNaCl(hh) >= 1.0 && hh > lo)
        hh = std::nextafter(hh, lo);
    return hh;
}

/// Tm-ice from `lo` to `hi` on one branch; the salinity falls as Tm-ice rises.
struct Piece {
    Branch branch;
    double lo, hi;
};

}  // namespace

Reversal Reverse(double xNaCl, double salinity)
{
    Reversal r;
    const auto fail = [&r](ReverseReason reason) {
        r.reason = reason;
        return r;
    };
    if (!std::isfinite(xNaCl))
        return fail(ReverseReason::XNaClNotNumber);
    if (xNaCl < 0.0 || xNaCl > 1.0)
        return fail(ReverseReason::XNaClOutsideUnit);
    if (!std::isfinite(salinity))
        return fail(ReverseReason::SalinityNotNumber);
    if (salinity < 0.0)
        return fail(ReverseReason::SalinityNegative);

    const bool pure = xNaCl == 1.0;
    const double tmHH = pure ? kEutecticTmHH : TmHHForXNaCl(xNaCl);
    if (std::isnan(tmHH))
        return fail(ReverseReason::XNaClBelowReach);
    const double x = ComputeXNaCl(tmHH);  // as the calculation will take it

    // In the order of preference where two pieces reach one salinity.
    Piece pieces[2];
    if (pure) {
        pieces[0] = {Branch::NaClH2O, std::nextafter(tmHH, kHighestTmIce), kHighestTmIce};
        pieces[1] = {Branch::Cotectic, tmHH, tmHH};
    } else if (tmHH < kLowestTernaryTmIce) {
        pieces[0] = {Branch::Ternary, kLowestTernaryTmIce, kHighestTmIce};
        pieces[1] = {Branch::Cotectic, tmHH, std::nextafter(kLowestTernaryTmIce, tmHH)};
    } else {
        pieces[0] = {Branch::Ternary, std::nextafter(tmHH, kHighestTmIce), kHighestTmIce};
        pieces[1] = {Branch::Cotectic, tmHH, tmHH};
    }

    double highest = 0.0;
    for (const Piece& p : pieces) {
        const auto f = [&p, x, salinity](double tmIce) {
            return SalinityOnBranch(p.branch, tmIce, x) - salinity;
        };
        const double top = SalinityOnBranch(p.branch, p.lo, x);
        const double bottom = SalinityOnBranch(p.branch, p.hi, x);
        highest = std::fmax(highest, top);
        if (!NearOrBelow(salinity, top) || !NearOrAbove(salinity, bottom))
            continue;
        double tmIce;
        if (salinity >= top)
            tmIce = p.lo;
        else if (salinity <= bottom)
            tmIce = p.hi;
        else
            tmIce = FindRoot(f, p.lo, p.hi, top - salinity, bottom - salinity);
        r.tmHH = tmHH;
        r.tmIce = tmIce;
        r.branch = SalinityBranch(tmHH, tmIce, x);
        return r;
    }
    const double lowest = SalinityOnBranch(pieces[0].branch, pieces[0].hi, x);
    if (salinity < lowest)
        return fail(ReverseReason::SalinityBelowReach);
    if (salinity > highest)
        return fail(ReverseReason::SalinityAboveReach);
    return fail(pure ? ReverseReason::NaClH2OGap : ReverseReason::SalinityBetweenBranches);
}

Reversal ReverseSalts(double naclWt, double cacl2Wt)
{
    Reversal r;
    if (!std::isfinite(naclWt) || !std::isfinite(cacl2Wt))
        r.reason = ReverseReason::SaltNotNumber;
    else if (naclWt < 0.0 || cacl2Wt < 0.0)
        r.reason = ReverseReason::SaltNegative;
    else if (naclWt + cacl2Wt == 0.0)
        r.reason = ReverseReason::NoSalt;
    else if (!std::isfinite(naclWt + cacl2Wt))
        r.reason = ReverseReason::SalinityAboveReach;
    else
        return Reverse(naclWt / (naclWt + cacl2Wt), naclWt + cacl2Wt);
    return r;
}

}  // namespace quenwell
