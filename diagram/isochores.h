// The isochore diagram's arithmetic: its axes, each isochore's part within
// them and the L-V curves, from the heating stage's equations in
// core/h2o_nacl.h (none of them written here). No Qt.
#pragma once

#include <vector>

#include "diagram/points.h"
#include "diagram/th_salinity.h"

namespace quenwell::diagram {

/// Without a trapping temperature the temperature axis reaches this far
/// (degrees C) beyond the highest Th.
inline constexpr double kDefaultIsochoreSpan = 200.0;

/// Temperature (x, degrees C) and pressure (y, bar).
struct IsochoreAxes {
    Axis t;
    Axis p;
};

/// The axes of a diagram of `data`: temperature from the lowest Th (or the
/// trapping temperature, when lower) to the trapping temperature, or the
/// highest Th and kDefaultIsochoreSpan more, far enough for the isochores
/// to reach the trapping pressure and for each L-V curve's critical point;
/// pressure from 0 to where the isochores leave that range, the trapping
/// pressure and the critical points. Both end within the equations' range:
/// kHighestIsochoreTh and kHighestIsochorePressure.
IsochoreAxes FitIsochoreAxes(const PlotData& data);

/// The part of an isochore within the axes: from (Th, Ph) to where it
/// leaves them, at the right or the top. `shown` is false when (Th, Ph) is
/// outside the axes.
struct IsochoreSegment {
    bool shown = false;
    double t0 = 0.0, p0 = 0.0, t1 = 0.0, p1 = 0.0;
};
IsochoreSegment ClipIsochore(const IsochoreLine& line, const IsochoreAxes& axes);

/// A point of a curve: temperature, degrees C, and pressure, bar.
struct TpPoint {
    double t, p;
};

/// The L-V curve at a salinity (Atkinson 2002) from the axis's start (at
/// least 0 degrees C) to the critical point (Knight & Bodnar 1989) or the
/// axis's end, whichever comes first; empty above 40 wt.%.
std::vector<TpPoint> LiquidVapourCurve(double salinity, const Axis& t);

}  // namespace quenwell::diagram
