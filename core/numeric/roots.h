// Root finders shared by the equations: Brent's bracketed method and a
// Newton iteration kept inside a bracket. Both are pure functions of their
// arguments; each call ends after a bounded number of steps.
#pragma once

#include <cmath>
#include <limits>

namespace quenwell::numeric {

/// A bound on the root finder's steps: Brent's method needs at most about
/// (log2 of the bracket in units of its tolerance)^2 of them, far fewer in
/// practice; the bound only rules out a loop that never ends.
constexpr int kMaxRootSteps = 200;

/// Returns x in [a, b] where f changes sign, to within a few units in the
/// last place of x: Brent's method (R. P. Brent, 1973, Algorithms for
/// Minimization without Derivatives, ch. 4), inverse quadratic
/// interpolation kept inside a shrinking bracket, bisection where it would
/// not shrink fast enough. fa and fb are f(a) and f(b), of opposite signs
/// (or one of them zero). Stops after kMaxRootSteps steps at the latest,
/// returning the best point of the bracket then.
template <typename F>
inline double FindRoot(F f, double a, double b, double fa, double fb)
{
    double c = a, fc = fa;
    double d = b - a, e = d;
    for (int step = 0; step < kMaxRootSteps; ++step) {
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2.0 * std::numeric_limits<double>::epsilon() * std::fabs(b) +
                           std::numeric_limits<double>::denorm_min();
        const double half = 0.5 * (c - b);
        if (std::fabs(half) <= tol || fb == 0.0)
            return b;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * half * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * half * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            else
                p = -p;
            if (2.0 * p < std::fmin(3.0 * half * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = half;
                e = d;
            }
        } else {
            d = half;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : std::copysign(tol, half);
        fb = f(b);
    }
    return std::fabs(fb) <= std::fabs(fc) ? b : c;
}

/// Newton's method on f with derivative df, kept inside the bracket [a, b]
/// where f changes sign (fa, fb as for FindRoot): a step that would leave
/// the bracket, or that does not halve it at least every other step, is
/// replaced by bisection, so the iteration converges wherever the bracket
/// holds a root. fdf(x) returns f(x) and writes f'(x) into its second
/// argument. Stops when a step is below the tolerance or after
/// kMaxRootSteps steps, returning the best point then.
template <typename FDF>
inline double FindRootNewton(FDF fdf, double a, double b, double fa, double fb)
{
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    // Orient so that f(lo) < 0 < f(hi).
    double lo = fa < 0.0 ? a : b;
    double hi = fa < 0.0 ? b : a;
    double x = 0.5 * (a + b);
    double dxOld = std::fabs(b - a);
    double dx = dxOld;
    double df = 0.0;
    double f = fdf(x, df);
    for (int step = 0; step < kMaxRootSteps; ++step) {
        const bool outside = ((x - hi) * df - f) * ((x - lo) * df - f) > 0.0;
        if (outside || std::fabs(2.0 * f) > std::fabs(dxOld * df)) {
            dxOld = dx;
            dx = 0.5 * (hi - lo);
            x = lo + dx;
        } else {
            dxOld = dx;
            dx = f / df;
            x -= dx;
        }
        const double tol = 2.0 * std::numeric_limits<double>::epsilon() * std::fabs(x) +
                           std::numeric_limits<double>::denorm_min();
        if (std::fabs(dx) <= tol)
            return x;
        f = fdf(x, df);
        if (f == 0.0)
            return x;
        if (f < 0.0)
            lo = x;
        else
            hi = x;
    }
    return x;
}

/// The root of a function that increases through [lo, hi], by Newton's
/// method from x0 (clamped to the bracket), for an equation whose good
/// starting value is known: the bracket shrinks to the signs seen, a step
/// that would leave it is replaced by bisection, and an end is evaluated
/// only when a step heads past it, so that a start close to the root costs
/// no evaluation at the ends. fdf(x) returns f(x) and writes f'(x) into its
/// second argument. Stops when a step is below relStep relative; returns
/// NaN when the end a step heads for has f of the same sign (no root in
/// the bracket) or f is not a number.
template <typename FDF>
inline double FindIncreasingRoot(FDF fdf, double lo, double hi, double x0, double relStep)
{
    bool loSeen = false, hiSeen = false;
    double x = std::fmin(std::fmax(x0, lo), hi);
    for (int step = 0; step < kMaxRootSteps; ++step) {
        double df = 0.0;
        double f = fdf(x, df);
        if (f == 0.0)
            return x;
        if (f < 0.0) {
            lo = x;
            loSeen = true;
        } else if (f > 0.0) {
            hi = x;
            hiSeen = true;
        } else {
            return std::numeric_limits<double>::quiet_NaN();
        }
        double next = x - f / df;
        if (!(next > lo && next < hi)) {
            const bool up = f < 0.0;
            if (up ? !hiSeen : !loSeen) {
                const double end = up ? hi : lo;
                f = fdf(end, df);
                if (up ? !(f >= 0.0) : !(f <= 0.0))
                    return std::numeric_limits<double>::quiet_NaN();
                if (f == 0.0)
                    return end;
                (up ? hiSeen : loSeen) = true;
                next = end - f / df;
                if (!(next > lo && next < hi))
                    next = 0.5 * (lo + hi);
            } else {
                next = 0.5 * (lo + hi);
            }
        }
        if (std::fabs(next - x) <= relStep * std::fabs(next) || hi - lo <= relStep * std::fabs(hi))
            return next;
        x = next;
    }
    return x;
}

}  // namespace quenwell::numeric
