// The isochore diagram's arithmetic: its axes, each isochore's part within
// them and the L-V curves, from the heating stage's equations of the run's
// model (PlotData::heatingModel): the empirical set of
// core/systems/h2o_nacl/h2o_nacl.h or the Driesner model of
// core/systems/h2o_nacl/curved_isochore.h, none of them written here. No Qt.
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
/// pressure and the critical points. Both end within the model's range:
/// kHighestIsochoreTh and kHighestIsochorePressure on the empirical set,
/// 1000 degrees C and 5000 bar on the Driesner model.
IsochoreAxes FitIsochoreAxes(const PlotData& data);

/// A point of a curve: temperature, degrees C, and pressure, bar.
struct TpPoint {
    double t, p;
};

/// Straight pieces of a curved isochore on the page: smooth at print size.
inline constexpr int kIsochoreSegments = 32;

/// The part of an isochore within the axes, from (Th, Ph) to where it
/// leaves them at the right or the top: the two ends of the empirical set's
/// straight line, or `segments` pieces of the Driesner model's curve, even
/// in temperature. Empty when (Th, Ph) is outside the axes. An inclusion
/// homogenizing by halite dissolution: the isochore above Tm-halite, from
/// (Tm-halite, Ph = P_m).
std::vector<TpPoint> IsochorePath(const IsochoreLine& line, HeatingModel model,
                                  const IsochoreAxes& axes, int segments = kIsochoreSegments);

/// Whether the diagram draws an inclusion as homogenizing by halite
/// dissolution: a Tm-halite above Th, on the Driesner model (the empirical
/// set withholds such a row's values).
bool HomogenizesByHaliteDissolution(const IsochoreLine& line, HeatingModel model);

/// The L + H path of an inclusion homogenizing by halite dissolution:
/// `segments` + 1 points even in temperature from (Th, P at Th, on the
/// V + L + H curve) to (Tm-halite, P_m), where IsochorePath goes on, by
/// the functions of core/systems/h2o_nacl/halite_dissolution.h. Empty for
/// any other inclusion, and where P_m has no value.
std::vector<TpPoint> LiquidHalitePath(const IsochoreLine& line, HeatingModel model,
                                      int segments = kIsochoreSegments);

/// Where an inclusion's marker stands: at (Th, Ph), or at the start of its
/// L + H path.
TpPoint MarkerPoint(const IsochoreLine& line, HeatingModel model);

/// The L-V curve at a salinity from the axis's start (at least 0 degrees C)
/// to the critical point or the axis's end, whichever comes first: on the
/// empirical set Atkinson (2002) to Knight & Bodnar (1989), empty above 40
/// wt.%; on the Driesner model the liquid branch of the L+V surface to the
/// critical curve (Driesner & Heinrich 2007), where the liquid is not
/// saturated with halite.
std::vector<TpPoint> LiquidVapourCurve(double salinity, const Axis& t, HeatingModel model);

/// The critical point the diagram circles for a salinity, on the model;
/// NaN members where it has none (above 40 wt.% on the empirical set, above
/// 1000 degrees C on the Driesner model).
CriticalPoint CriticalPointOn(double salinity, HeatingModel model);

}  // namespace quenwell::diagram
