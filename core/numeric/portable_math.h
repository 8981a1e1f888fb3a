// Elementary functions with the same bits on every machine and in every
// build. The C library's may differ in the last bit: glibc picks FMA-compiled
// variants on CPUs that have FMA, and WebAssembly's C library (musl) has
// algorithms of its own. The equations use these instead, so a table gives
// the same 17 digits natively on any CPU and in the browser.
#pragma once

namespace quenwell {

/// x to the power y, as the C standard's pow for every finite and special
/// input, to within 0.54 ULP (Arm's optimized-routines pow, without FMA).
double Pow(double x, double y);

/// e to the power x, as the C standard's exp for every finite and special
/// input, to within 0.52 ULP (Arm's optimized-routines exp, without FMA).
double Exp(double x);

/// The natural logarithm, as the C standard's log for every special input
/// (NaN below zero, -inf at zero), to within 0.52 ULP (the log kernel of
/// Pow, rounded once).
double Log(double x);

/// sqrt(x*x + y*y) without undue overflow or underflow, as the C standard's
/// hypot for every special input, to within 1 ULP (musl's algorithm: the
/// squares split exactly, one correctly rounded square root).
double Hypot(double x, double y);

}  // namespace quenwell
