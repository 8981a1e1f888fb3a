/*
 * Picks round tick steps for the diagram's axes and maps data values linearly onto the page.
 * FitAxis widens the data's span to whole steps, while RangeAxis borrows only that step and keeps
 * the given ends. A finite `first` makes Ticks start there instead of at `low`.
 */
#include "diagram/th_salinity.h"

#include <algorithm>
#include <cmath>

namespace quenwell::diagram {

std::vector<double> Axis::Ticks() const
{
    std::vector<double> ticks;
    if (std::isfinite(first)) {
        // The 1e-9 keeps a last tick on `high` when the division lands just under a whole number.
        const long n = static_cast<long>(std::floor((high - first) / step + 1e-9));
        for (long i = 0; i <= n; ++i)
            ticks.push_back(first + static_cast<double>(i) * step);
        return ticks;
    }
    // Counted in steps, not summed, so that no rounding creeps in.
    const long n = std::lround((high - low) / step);
    for (long i = 0; i <= n; ++i)
        ticks.push_back(low + static_cast<double>(i) * step);
    return ticks;
}

int Axis::Decimals() const
{
    // Step 2.5 fails at d = 0 but scales to 25 at d = 1: one decimal.
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * scaled)
            return d;
    }
    return 6;
}

Axis FitAxis(double low, double high, int maxTicks)
{
    if (high - low <= 0.0) {
        // One value: a span of a tenth of it, or of 1 near zero.
        const double pad = std::max(std::fabs(low) * 0.05, 0.5);
        low = low >= 0.0 ? std::max(low - pad, 0.0) : low - pad;
        high += pad;
    }
    const double raw = (high - low) / std::max(maxTicks - 1, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Stays when 5 * power is still too small: 100 to 500 gives raw 80, power 10, step 100.
    double step = 10.0 * power;
    for (double f : {1.0, 2.0, 2.5, 5.0})
        if (f * power >= raw) {
            step = f * power;
            break;
        }
    Axis axis{std::floor(low / step) * step, std::ceil(high / step) * step, step};
    if (axis.high - axis.low < step / 2)  // the data sit on one tick
        axis.high = axis.low + step;
    return axis;
}

Axis RangeAxis(const AxisRange& range)
{
    const double step = FitAxis(range.low, range.high).step;
    Axis axis{range.low, range.high, step};
    // For 130 to 480 the step is 100, so ticks run from 200 to 400.
    axis.first = std::ceil(range.low / step - 1e-9) * step;
    if (axis.first == 0.0)
        axis.first = 0.0;  // no "-0"
    return axis;
}

PagePoint ThSalinityProjection::Map(double th, double salinity) const
{
    // Nothing is clamped: values beyond an axis land outside the frame. Both axes need `high`
    // above `low`.
    const double fx = (th - th_.low) / (th_.high - th_.low);
    const double fy = (salinity - salinity_.low) / (salinity_.high - salinity_.low);
    return {frame_.left + fx * frame_.width, frame_.top + (1.0 - fy) * frame_.height};
}

}  // namespace quenwell::diagram
