// The Th-salinity diagram's arithmetic: axes fitted to the data with round
// ticks, and the mapping from (Th, salinity) to the page. No Qt.
#pragma once

#include <cmath>

#include <vector>

#include "diagram/geometry.h"
#include "diagram/options.h"

namespace quenwell::diagram {

/// An axis from `low` to `high` with a tick every `step`; both ends are
/// whole multiples of the step.
struct Axis {
    double low;
    double high;
    double step;
    /// The first tick, when the ends are not ticks themselves (RangeAxis);
    /// NaN: the ticks run from `low`.
    double first = NAN;
    /// The tick values from low to high.
    std::vector<double> Ticks() const;
    /// Decimals a tick label needs to show the step (0 for whole steps).
    int Decimals() const;
};

/// The axis for data from `low` to `high` (finite, low <= high): the
/// fewest round ticks (1, 2, 2.5 or 5 times a power of ten apart, at most
/// about `maxTicks` of them) whose ends enclose the data. A single value is
/// given room around it. Data that are not negative (a salinity) get an
/// axis that does not go below 0.
Axis FitAxis(double low, double high, int maxTicks = 6);

/// An axis of exactly `range`, its ticks FitAxis's round steps within it.
Axis RangeAxis(const AxisRange& range);

/// One group's extent and centre on the diagram, from its statistics.
struct GroupBox {
    double thMin, thMax;              ///< degrees C
    double salinityMin, salinityMax;  ///< wt.% NaCl+CaCl2
    double thMedian, salinityMedian;
};

/// Th (x, degrees C) and salinity (y, wt.% NaCl+CaCl2, upwards) onto a
/// rectangular frame on the page.
class ThSalinityProjection {
public:
    ThSalinityProjection(PageRect frame, Axis th, Axis salinity)
        : frame_(frame), th_(th), salinity_(salinity)
    {
    }
    PagePoint Map(double th, double salinity) const;
    const PageRect& frame() const { return frame_; }
    const Axis& thAxis() const { return th_; }
    const Axis& salinityAxis() const { return salinity_; }

private:
    PageRect frame_;
    Axis th_;
    Axis salinity_;
};

}  // namespace quenwell::diagram
