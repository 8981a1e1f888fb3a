// How far a result spreads when both temperatures carry a standard
// uncertainty: first-order propagation through the equations of composition.h.
#pragma once

#include "core/systems/h2o_nacl_cacl2/composition.h"

namespace quenwell {

/// The largest standard uncertainty of a temperature taken (degrees C):
/// beyond a few degrees a first-order propagation says nothing, and
/// astronomical values made numbers hundreds of digits long and error bars
/// that flooded the diagram.
constexpr double kMaxSigma = 10.0;

struct Uncertainty {
    double xNaCl = 0.0;     ///< standard deviation of XNaCl
    double salinity = 0.0;  ///< standard deviation of the salinity (wt.%)
};

/// First-order propagation of one standard uncertainty `sigma` (degrees C) of
/// each temperature, independent of each other, through the given branch:
/// the derivatives are taken on that branch's own equation, also next to a
/// branch border. On the NaCl-H2O branch XNaCl is 1 by definition (no CaCl2)
/// and has no spread.
Uncertainty Propagate(Branch branch, double tmHH, double tmIce, double xNaCl, double sigma);

}  // namespace quenwell
