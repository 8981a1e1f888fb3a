#include "core/systems/h2o_nacl_cacl2/uncertainty.h"

#include <cmath>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/numeric/portable_math.h"

namespace quenwell {
namespace {

// Central difference of f at x; the step is small against the equations'
// curvature and large against rounding.
template <typename F>
double Derivative(F f, double x)
{
    constexpr double h = 1e-3;
    return (f(x + h) - f(x - h)) / (2 * h);
}

}  // namespace

Uncertainty Propagate(Branch branch, double tmHH, double tmIce, double xNaCl, double sigma)
{
    // The XNaCl law away from its one special point (exactly 1 at the eutectic).
    const auto xLaw = [](double hh) {
        return ComputeXNaCl(hh == kEutecticTmHH ? std::nextafter(hh, 0.0) : hh);
    };
    const double dXdHH = branch == Branch::NaClH2O ? 0.0 : Derivative(xLaw, tmHH);

    double dSdHH = 0.0;
    const double dSdIce = Derivative([&](double ice) { return SalinityOnBranch(branch, ice, xNaCl); }, tmIce);
    if (branch == Branch::Ternary) {
        const double dSdX =
            Derivative([&](double x) { return SalinityOnBranch(branch, tmIce, x); }, xNaCl);
        dSdHH = dSdX * dXdHH;
    }
    Uncertainty u;
    u.xNaCl = std::fabs(dXdHH) * sigma;
    u.salinity = Hypot(dSdIce, dSdHH) * sigma;
    return u;
}

}  // namespace quenwell
