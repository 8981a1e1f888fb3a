// x to the power y with the same bits on every machine and in every build
// (the C library's pow may differ in the last bit between CPUs).
#pragma once

namespace quenwell {

/// x to the power y, as the C standard's pow for every finite and special
/// input, to within 0.54 ULP, always the same bits for the same inputs.
double Pow(double x, double y);

}  // namespace quenwell
