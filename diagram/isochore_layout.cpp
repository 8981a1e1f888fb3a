// Pressure against temperature: each inclusion's isochore from (Th, Ph),
// the L-V curve of each group's mean salinity up to its critical point, and
// the trapping temperature and pressure as lines (isochores.h), on the
// run's heating model; an inclusion homogenizing by halite dissolution
// follows its L + H path to Tm-halite, dashed, and its isochore from there.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/curved_isochore.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/systems/h2o_nacl/halite_dissolution.h"
#include "core/text/number_text.h"
#include "diagram/isochores.h"
#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/marker.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

// Points of an L-V curve: smooth at any page size.
constexpr int kCurveSamples = 160;

// The critical point's mark: an open circle, larger than a marker.
constexpr double kCriticalRadius = 2.4;

// In a cloud of isochores drawn as one image at 300 dpi, each of a hair's
// width, fewer pieces of each curve are enough.
constexpr int kCloudIsochoreSegments = 8;

// Where each model's equations end: the axes do not go beyond.
double HighestTemperature(HeatingModel model)
{
    return model == HeatingModel::Driesner ? eos::brine::kHighestTemperature
                                           : kHighestIsochoreTh;
}
double HighestPressure(HeatingModel model)
{
    return model == HeatingModel::Driesner ? eos::brine::kHighestPressure
                                           : kHighestIsochorePressure;
}

// One inclusion's isochore on the model: P at T and T at P from (Th, Ph),
// or from (Tm-halite, P_m) above an L + H path, by the functions that give
// the table's trapping values.
class Isochore {
public:
    Isochore(const IsochoreLine& line, HeatingModel model) : line_(line), model_(model)
    {
        if (HomogenizesByHaliteDissolution(line, model))
            curved_ = IsochoreAboveTm(HaliteDissolutionOf(line.th, line.tmHalite));
        else if (model == HeatingModel::Driesner)
            curved_ = CurvedIsochoreOf(line.salinity, line.th);
    }
    /// Where it starts: Th, or Tm-halite.
    double StartT() const
    {
        return HomogenizesByHaliteDissolution(line_, model_) ? line_.tmHalite : line_.th;
    }
    double PressureAt(double t) const
    {
        return model_ == HeatingModel::Driesner
                   ? CurvedIsochorePressure(curved_, t)
                   : IsochorePressure(line_.th, line_.ph, line_.slope, t);
    }
    double TemperatureAt(double p) const
    {
        return model_ == HeatingModel::Driesner
                   ? CurvedIsochoreTemperature(curved_, p)
                   : IsochoreTemperature(line_.th, line_.ph, line_.slope, p);
    }

private:
    IsochoreLine line_;
    HeatingModel model_;
    CurvedIsochore curved_;
};

// An axis fitted to [low, high] whose end stays at or below `cap`: more
// ticks are tried until the rounded end fits, else the end is cut to it.
Axis CappedAxis(double low, double high, double cap)
{
    high = std::min(high, cap);
    low = std::min(low, high);
    for (int ticks = 6; ticks <= 10; ++ticks) {
        const Axis axis = FitAxis(low, high, ticks);
        if (axis.high <= cap)
            return axis;
    }
    Axis axis = FitAxis(low, high);
    axis.high = cap;
    return axis;
}

// A circle as a polygon of 16 sides, which every canvas draws alike.
std::vector<PagePoint> Circle(PagePoint c, double r)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<PagePoint> points;
    for (int i = 0; i < 16; ++i) {
        const double a = 2.0 * kPi * i / 16.0;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

}  // namespace

IsochoreAxes FitIsochoreAxes(const PlotData& data)
{
    double thLow = INFINITY, thHigh = -INFINITY;
    for (const GroupIsochores& g : data.groupIsochores()) {
        if (g.count == 0)
            continue;
        thLow = std::min(thLow, g.thMin);
        thHigh = std::max(thHigh, g.thMax);
    }
    if (!(thLow <= thHigh)) {  // nothing to draw: the axes still say what would be
        thLow = 100.0;
        thHigh = 300.0;
    }
    const HeatingModel model = data.heatingModel();
    const std::optional<double>& trapT = data.trapT();
    const std::optional<double>& trapP = data.trapP();
    double tLow = thLow;
    double tHigh = thHigh + kDefaultIsochoreSpan;
    if (trapT) {
        tLow = std::min(tLow, *trapT);
        tHigh = std::max(thHigh, *trapT);
    }
    // Each L + H path reaches its Tm-halite.
    if (model == HeatingModel::Driesner)
        for (const IsochoreLine& line : data.isochores())
            if (HomogenizesByHaliteDissolution(line, model))
                tHigh = std::max(tHigh, line.tmHalite);
    const double highestT = HighestTemperature(model), highestP = HighestPressure(model);
    // Where an isochore reaches the trapping pressure; beyond the model's
    // range (NaN) it reaches it off the axes.
    if (trapP)
        for (const IsochoreLine& line : data.isochores())
            if (*trapP >= line.ph && line.slope > 0.0) {
                const double at = Isochore(line, model).TemperatureAt(std::min(*trapP, highestP));
                if (std::isfinite(at))
                    tHigh = std::max(tHigh, at);
            }
    for (const GroupIsochores& g : data.groupIsochores()) {
        const double tc = g.count > 0 ? CriticalPointOn(g.salinityMean, model).temperature : NAN;
        if (std::isfinite(tc))
            tHigh = std::max(tHigh, tc);
    }
    tLow = std::max(tLow, kLowestTh);
    const Axis t = CappedAxis(tLow, tHigh, highestT);

    double pHigh = trapP ? *trapP : 0.0;
    for (const IsochoreLine& line : data.isochores()) {
        // Past the model's range the isochore leaves the axes at the top.
        const double p = Isochore(line, model).PressureAt(t.high);
        pHigh = std::max(pHigh, std::isfinite(p) ? p : highestP);
    }
    for (const GroupIsochores& g : data.groupIsochores()) {
        if (g.count == 0)
            continue;
        const CriticalPoint c = CriticalPointOn(g.salinityMean, model);
        if (c.temperature <= t.high)
            pHigh = std::max(pHigh, c.pressure);
    }
    if (!(pHigh > 0.0))
        pHigh = 1000.0;
    return {t, CappedAxis(0.0, pHigh, highestP)};
}

std::vector<TpPoint> IsochorePath(const IsochoreLine& line, HeatingModel model,
                                  const IsochoreAxes& axes, int segments)
{
    std::vector<TpPoint> path;
    const Isochore isochore(line, model);
    const double t0 = isochore.StartT();
    if (!(t0 >= axes.t.low && t0 <= axes.t.high && line.ph >= axes.p.low &&
          line.ph <= axes.p.high))
        return path;
    // The end: at the right edge, or where the isochore reaches the top
    // first (NaN pressure: beyond the model's range, so above the top).
    double t1 = axes.t.high;
    double p1 = isochore.PressureAt(t1);
    if (!(p1 <= axes.p.high)) {
        p1 = axes.p.high;
        t1 = std::min(isochore.TemperatureAt(p1), axes.t.high);
        if (!std::isfinite(t1))
            return {{t0, line.ph}};
    }
    path.push_back({t0, line.ph});
    if (model == HeatingModel::Driesner) {
        for (int i = 1; i < segments; ++i) {
            const double t = t0 + (t1 - t0) * i / segments;
            const double p = isochore.PressureAt(t);
            if (std::isfinite(p))
                path.push_back({t, p});
        }
    }
    path.push_back({t1, p1});
    return path;
}

bool HomogenizesByHaliteDissolution(const IsochoreLine& line, HeatingModel model)
{
    return model == HeatingModel::Driesner && line.tmHalite > line.th;
}

std::vector<TpPoint> LiquidHalitePath(const IsochoreLine& line, HeatingModel model,
                                      int segments)
{
    std::vector<TpPoint> path;
    if (!HomogenizesByHaliteDissolution(line, model))
        return path;
    for (const IsochorePoint& q :
         LiquidHalitePathPoints(HaliteDissolutionOf(line.th, line.tmHalite), segments))
        if (std::isfinite(q.p))
            path.push_back({q.t, q.p});
    return path;
}

TpPoint MarkerPoint(const IsochoreLine& line, HeatingModel model)
{
    if (HomogenizesByHaliteDissolution(line, model))
        return {line.th, eos::brine::VlhPressure(line.th)};
    return {line.th, line.ph};
}

CriticalPoint CriticalPointOn(double salinity, HeatingModel model)
{
    if (model == HeatingModel::Driesner)
        return DriesnerCriticalPointOf(salinity);
    if (!(salinity >= 0.0 && salinity <= kHighestHeatingSalinity))
        return {NAN, NAN};
    return CriticalPointOf(salinity);
}

std::vector<TpPoint> LiquidVapourCurve(double salinity, const Axis& t, HeatingModel model)
{
    std::vector<TpPoint> curve;
    const CriticalPoint c = CriticalPointOn(salinity, model);
    const double from = std::max(t.low, kLowestTh);
    const double to = std::min(std::isfinite(c.temperature) ? c.temperature
                               : model == HeatingModel::Driesner ? HighestTemperature(model)
                                                                 : NAN,
                               t.high);
    if (!(from < to))
        return curve;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double temperature = from + (to - from) * i / kCurveSamples;
        const double p = model == HeatingModel::Driesner
                             ? (i == kCurveSamples && to == c.temperature
                                    ? c.pressure
                                    : DriesnerBubblePressure(salinity, temperature))
                             : PressureAtTh(salinity, temperature);
        if (std::isfinite(p))
            curve.push_back({temperature, p});
    }
    return curve;
}

void DrawIsochores(Canvas& canvas, const PlotData& data, const Page& onPage)
{
    const IsochoreAxes axes = FitIsochoreAxes(data);
    const HeatingModel model = data.heatingModel();
    const Axis& tAxis = axes.t;
    const Axis& pAxis = axes.p;

    const int pDecimals = pAxis.Decimals();
    const AxesFrame fitted = FitAxesFrame(data, onPage, FormatFixed(pAxis.high, pDecimals));
    const double left = fitted.left, top = fitted.top, right = fitted.right, bottom = fitted.bottom;
    const PageRect& frame = fitted.rect;
    const ThSalinityProjection projection(frame, tAxis, pAxis);
    const auto at = [&](double t, double p) { return projection.Map(t, p); };

    canvas.Polygon(Corners(frame), Brush{}, std::nullopt);
    const Pen grid{kGridColour, 0.35};
    std::vector<double> tTicks = tAxis.Ticks();
    std::vector<double> pTicks = pAxis.Ticks();
    for (double t : tTicks)
        canvas.Line(at(t, pAxis.low), at(t, pAxis.high), grid);
    for (double p : pTicks)
        canvas.Line(at(tAxis.low, p), at(tAxis.high, p), grid);

    canvas.PushClip(frame);
    // Each group's L-V curve first, with a white edge so that it stays
    // visible beside the others; the isochores start on it.
    const std::vector<GroupIsochores>& groups = data.groupIsochores();
    std::vector<std::vector<PagePoint>> curves(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].count > 0)
            for (const TpPoint& q : LiquidVapourCurve(groups[g].salinityMean, tAxis, model))
                curves[g].push_back(at(q.t, q.p));
    for (const std::vector<PagePoint>& path : curves)
        canvas.Polyline(path, Pen{0xffffff, 2.4});
    for (std::size_t g = 0; g < curves.size(); ++g)
        canvas.Polyline(curves[g], Pen{GroupColour(g), 1.1});
    // The isochores, each a line (or a curve of straight pieces) from its
    // (Th, Ph) marker; a dense cloud goes into one image layer, whose cost
    // does not grow with the rows.
    const bool cloud = data.isochores().size() > kVectorPointLimit;
    const int segments = cloud ? kCloudIsochoreSegments : kIsochoreSegments;
    std::vector<PagePoint> page;
    const auto inAxes = [&](const TpPoint& q) {
        return q.t >= tAxis.low && q.t <= tAxis.high && q.p >= pAxis.low && q.p <= pAxis.high;
    };
    bool anyHalite = false;
    const auto feed = [&](PointSink& sink) {
        for (const IsochoreLine& line : data.isochores()) {
            const std::vector<TpPoint> halite = LiquidHalitePath(line, model, segments);
            for (std::size_t i = 1; i < halite.size(); ++i)
                sink.Bar(at(halite[i - 1].t, halite[i - 1].p), at(halite[i].t, halite[i].p),
                         line.group);
            anyHalite = anyHalite || !halite.empty();
            const std::vector<TpPoint> path = IsochorePath(line, model, axes, segments);
            for (std::size_t i = 1; i < path.size(); ++i)
                sink.Bar(at(path[i - 1].t, path[i - 1].p), at(path[i].t, path[i].p), line.group);
        }
        for (const IsochoreLine& line : data.isochores()) {
            const TpPoint q = MarkerPoint(line, model);
            if (inAxes(q))
                sink.Marker(at(q.t, q.p), line.group);
        }
    };
    if (cloud) {
        canvas.PointLayer(frame, feed);
    } else {
        for (const IsochoreLine& line : data.isochores()) {
            const std::vector<TpPoint> halite = LiquidHalitePath(line, model, segments);
            if (halite.size() > 1) {
                page.clear();
                for (const TpPoint& q : halite)
                    page.push_back(at(q.t, q.p));
                canvas.Polyline(page, Pen{GroupColour(line.group), 0.5, true});
                anyHalite = true;
            }
            const std::vector<TpPoint> path = IsochorePath(line, model, axes, segments);
            if (path.size() == 2) {
                canvas.Line(at(path[0].t, path[0].p), at(path[1].t, path[1].p),
                            Pen{GroupColour(line.group), 0.5});
            } else if (path.size() > 2) {
                page.clear();
                for (const TpPoint& q : path)
                    page.push_back(at(q.t, q.p));
                canvas.Polyline(page, Pen{GroupColour(line.group), 0.5});
            }
        }
        for (const IsochoreLine& line : data.isochores()) {
            const TpPoint q = MarkerPoint(line, model);
            if (inAxes(q))
                canvas.Marker(at(q.t, q.p), line.group);
        }
    }
    // The critical points over everything.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].count == 0)
            continue;
        const CriticalPoint c = CriticalPointOn(groups[g].salinityMean, model);
        if (c.temperature <= tAxis.high && c.pressure <= pAxis.high)
            canvas.Polygon(Circle(at(c.temperature, c.pressure), kCriticalRadius), Brush{},
                           Pen{GroupColour(g), 1.0});
    }
    canvas.PopClip();

    // The key, in the top left corner, where no isochore starts; under it
    // the notes of trapping values beyond the axes.
    const double keyLine = LineHeight(kCurveLabelPt) + 0.8;
    const int keyRows = anyHalite ? 4 : 3;
    const double keyBottom = top + 2.0 + keyRows * keyLine + 1.6;
    double noteY = keyBottom + 1.5;
    const auto offAxis = [&](const std::string& text) {
        DrawLabel(canvas, {left + 2.0, noteY},
                  {text + " (off the axis)", kCurveLabelPt, Anchor::Start, Across::Top,
                   kCurveColour, false, true});
        noteY += LineHeight(kCurveLabelPt) + 1.0;
    };

    // The trapping values as lines across the frame.
    const Pen trap{kCurveColour, 0.8, true};
    if (const std::optional<double>& t = data.trapT()) {
        const std::string text = "T trap " + TemperatureText(*t) + " " + kDegreesC;
        if (*t >= tAxis.low && *t <= tAxis.high) {
            // Its label above the frame, clear of the key and the isochores.
            canvas.Line(at(*t, pAxis.low), at(*t, pAxis.high), trap);
            const double x = std::clamp(at(*t, pAxis.high).x,
                                        left + TextWidth(text, kCurveLabelPt) / 2.0,
                                        right - TextWidth(text, kCurveLabelPt) / 2.0);
            DrawLabel(canvas, {x, top - 0.8},
                      {text, kCurveLabelPt, Anchor::Middle, Across::Bottom, kCurveColour});
        } else {
            offAxis(text);
        }
    }
    if (const std::optional<double>& p = data.trapP()) {
        // Pressures are written as temperatures are: whole, or to a tenth.
        const std::string text = "P trap " + TemperatureText(*p) + " bar";
        if (*p >= pAxis.low && *p <= pAxis.high) {
            canvas.Line(at(tAxis.low, *p), at(tAxis.high, *p), trap);
            DrawLabel(canvas, {right - 2.0, at(tAxis.high, *p).y - 1.5},
                      {text, kCurveLabelPt, Anchor::End, Across::Bottom, kCurveColour, false, true});
        } else {
            offAxis(text);
        }
    }

    {
        const double line = keyLine;
        const char* const texts[] = {"isochores from (Th, Ph)",
                                     "L\u2013V curve at each group's mean salinity",
                                     "its critical point",
                                     "L+H path from (Th, P at Th) to Tm-halite"};
        const std::size_t rows = static_cast<std::size_t>(keyRows);
        double width = 0.0;
        for (std::size_t i = 0; i < rows; ++i)
            width = std::max(width, TextWidth(texts[i], kCurveLabelPt));
        const double x = left + 2.0, y = top + 2.0, swatch = 9.0;
        canvas.Polygon(Corners({x, y, swatch + 2.0 + width + 2.0, keyBottom - y}), Brush{},
                       std::nullopt);
        const double mid = x + 1.0 + swatch / 2.0;
        double row = y + 0.8 + line / 2.0;
        canvas.Line({x + 1.0, row + 1.5}, {x + 1.0 + swatch, row - 1.5}, Pen{kLabelColour, 0.5});
        canvas.Line({x + 1.0, row + 0.8 + line}, {x + 1.0 + swatch, row - 0.4 + line},
                    Pen{kLabelColour, 1.1});
        canvas.Polygon(Circle({mid, row + 2 * line}, kCriticalRadius), Brush{},
                       Pen{kLabelColour, 1.0});
        if (anyHalite)
            canvas.Line({x + 1.0, row + 1.5 + 3 * line}, {x + 1.0 + swatch, row - 1.5 + 3 * line},
                        Pen{kLabelColour, 0.5, true});
        for (std::size_t i = 0; i < rows; ++i) {
            DrawLabel(canvas, {x + swatch + 3.0, row}, {texts[i], kCurveLabelPt, Anchor::Start,
                                                       Across::Middle, kLabelColour});
            row += line;
        }
    }

    const Pen axis{0x000000, 0.6};
    canvas.Polygon(Corners(frame), std::nullopt, axis);
    for (double t : tTicks) {
        const PagePoint q = at(t, pAxis.low);
        canvas.Line(q, {q.x, q.y + 2.5}, axis);
        DrawLabel(canvas, {q.x, q.y + 3.0},
                  {SignedText(FormatFixed(t, tAxis.Decimals())), kTickPt, Anchor::Middle,
                   Across::Top});
    }
    for (double p : pTicks) {
        const PagePoint q = at(tAxis.low, p);
        canvas.Line({q.x - 2.5, q.y}, q, axis);
        DrawLabel(canvas, {q.x - 3.5, q.y},
                  {SignedText(FormatFixed(p, pDecimals)), kTickPt, Anchor::End});
    }
    DrawLabel(canvas, {(left + right) / 2.0, bottom + 3.0 + LineHeight(kTickPt)},
              {std::string("Temperature (") + kDegreesC + ")", kAxisTitlePt, Anchor::Middle,
               Across::Top});
    DrawTurnedLabel(canvas, {left - 7.0 - fitted.widestTick, (top + bottom) / 2.0}, 0.0, -1.0,
                    {"Pressure (bar)", kAxisTitlePt, Anchor::Middle, Across::Bottom});
    DrawFrameLegend(canvas, fitted);
}

}  // namespace quenwell::diagram
