// Pressure against temperature: each inclusion's isochore from (Th, Ph),
// the L-V curve of each group's mean salinity up to its critical point, and
// the trapping temperature and pressure as lines (isochores.h), on the
// run's heating model; an inclusion homogenizing by halite dissolution
// follows its L + H path to Tm-halite, dashed, and its isochore from there.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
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

namespace {

// The key: what the lines and circles are, and under it the notes of
// trapping values it holds (beyond the axes, or with no free place for
// their label on their line).
struct Key {
    std::size_t rows = 3;  // 4 with the L+H path
    std::vector<std::string> notes;
    double line = LineHeight(kCurveLabelPt) + 0.8;
    double width = 0.0, height = 0.0;
};

constexpr const char* kKeyTexts[] = {"isochore from (Th, Ph)", "L\u2013V curve, group mean",
                                     "critical point", "L+H path to Tm-halite"};
constexpr double kKeySwatch = 9.0;

Key MakeKey(bool halite, std::vector<std::string> notes)
{
    Key key;
    key.rows = halite ? 4 : 3;
    key.notes = std::move(notes);
    double width = 0.0;
    for (std::size_t i = 0; i < key.rows; ++i)
        width = std::max(width, kKeySwatch + 2.0 + TextWidth(kKeyTexts[i], kCurveLabelPt));
    for (const std::string& note : key.notes)
        width = std::max(width, TextWidth(note, kCurveLabelPt));
    key.width = width + 4.0;
    key.height = key.line * static_cast<double>(key.rows + key.notes.size()) + 1.6;
    return key;
}

void DrawKey(Canvas& canvas, const Key& key, PagePoint at)
{
    canvas.Polygon(Corners({at.x, at.y, key.width, key.height}), Brush{}, Pen{kBorderColour, 0.4});
    const double line = key.line;
    const double x = at.x + 1.0;
    double row = at.y + 0.8 + line / 2.0;
    const double mid = x + kKeySwatch / 2.0;
    canvas.Line({x, row + 1.5}, {x + kKeySwatch, row - 1.5}, Pen{kLabelColour, 0.5});
    canvas.Line({x, row + 0.8 + line}, {x + kKeySwatch, row - 0.4 + line}, Pen{kLabelColour, 1.1});
    canvas.Polygon(Circle({mid, row + 2 * line}, kCriticalRadius), Brush{}, Pen{kLabelColour, 1.0});
    if (key.rows > 3)
        canvas.Line({x, row + 1.5 + 3 * line}, {x + kKeySwatch, row - 1.5 + 3 * line},
                    Pen{kLabelColour, 0.5, true});
    for (std::size_t i = 0; i < key.rows; ++i) {
        DrawLabel(canvas, {x + kKeySwatch + 2.0, row},
                  {kKeyTexts[i], kCurveLabelPt, Anchor::Start, Across::Middle, kLabelColour});
        row += line;
    }
    for (const std::string& note : key.notes) {
        DrawLabel(canvas, {x, row}, {note, kCurveLabelPt, Anchor::Start, Across::Middle, kCurveColour});
        row += line;
    }
}

}  // namespace

void DrawIsochores(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& onPage,
                       Occupancy& taken)
{
    // The axes fitted to the data, or the options' ranges; the isochores
    // are computed over both, and what falls outside the frame is cut off.
    const IsochoreAxes fittedAxes = FitIsochoreAxes(data);
    IsochoreAxes axes = fittedAxes;
    if (options.x)
        axes.t = RangeAxis(*options.x);
    if (options.y)
        axes.p = RangeAxis(*options.y);
    IsochoreAxes pathAxes = fittedAxes;
    pathAxes.t.low = std::min(fittedAxes.t.low, axes.t.low);
    pathAxes.t.high = std::max(fittedAxes.t.high, axes.t.high);
    pathAxes.p.low = std::min(fittedAxes.p.low, axes.p.low);
    pathAxes.p.high = std::max(fittedAxes.p.high, axes.p.high);
    const HeatingModel model = data.heatingModel();
    const Axis& tAxis = axes.t;
    const Axis& pAxis = axes.p;

    const int pDecimals = pAxis.Decimals();
    const AxesFrame fitted = FitAxesFrame(data, onPage, FormatFixed(pAxis.high, pDecimals));
    const double left = fitted.left, top = fitted.top, right = fitted.right;
    double bottom = fitted.bottom;

    // The data in temperature and pressure: each group's L-V curve and
    // critical point, and each isochore, which a dense cloud recomputes
    // as it draws rather than keeps.
    const std::vector<GroupIsochores>& groups = data.groupIsochores();
    std::vector<std::vector<TpPoint>> curves(groups.size());
    std::vector<std::optional<TpPoint>> criticals(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].count == 0)
            continue;
        curves[g] = LiquidVapourCurve(groups[g].salinityMean, tAxis, model);
        const CriticalPoint c = CriticalPointOn(groups[g].salinityMean, model);
        if (c.temperature >= tAxis.low && c.temperature <= tAxis.high && c.pressure >= pAxis.low &&
            c.pressure <= pAxis.high)
            criticals[g] = TpPoint{c.temperature, c.pressure};
    }
    const bool cloud = data.isochores().size() > kVectorPointLimit;
    const int segments = cloud ? kCloudIsochoreSegments : kIsochoreSegments;
    // An inclusion homogenizing by halite dissolution has its L + H path
    // (dashed) before its isochore.
    std::vector<std::vector<TpPoint>> paths, halitePaths;
    bool anyHalite = false;
    for (const IsochoreLine& line : data.isochores())
        anyHalite = anyHalite || HomogenizesByHaliteDissolution(line, model);
    if (!cloud)
        for (const IsochoreLine& line : data.isochores()) {
            paths.push_back(IsochorePath(line, model, pathAxes, segments));
            halitePaths.push_back(LiquidHalitePath(line, model, segments));
        }
    const auto inAxes = [&](const TpPoint& q) {
        return q.t >= tAxis.low && q.t <= tAxis.high && q.p >= pAxis.low && q.p <= pAxis.high;
    };

    // Where the data lie on a frame, for the key and the labels to keep
    // clear of; a cloud is taken to fill it.
    const auto markData = [&](Occupancy& o, const ThSalinityProjection& projection) {
        const PageRect& frame = projection.frame();
        o.SetClip(frame);
        const auto at = [&](double t, double p) { return projection.Map(t, p); };
        if (cloud)
            o.MarkRect(frame);
        for (std::size_t g = 0; g < curves.size(); ++g) {
            std::vector<PagePoint> path;
            for (const TpPoint& q : curves[g])
                path.push_back(at(q.t, q.p));
            o.MarkPath(path, 1.3);
            if (criticals[g])
                o.MarkPoint(at(criticals[g]->t, criticals[g]->p), kCriticalRadius + 0.6);
        }
        for (const auto* set : {&paths, &halitePaths})
            for (const std::vector<TpPoint>& tp : *set) {
                std::vector<PagePoint> path;
                for (const TpPoint& q : tp)
                    path.push_back(at(q.t, q.p));
                o.MarkPath(path, 0.4);
            }
        if (!cloud)
            for (const IsochoreLine& line : data.isochores())
                if (const TpPoint q = MarkerPoint(line, model); inAxes(q))
                    o.MarkPoint(at(q.t, q.p), kMarkerRadius * 1.25 + kMarkerEdge);
        o.ClearClip();
    };

    // The trapping temperature's label goes above the frame; the trapping
    // pressure's on its line, at the first end where it is free, else in
    // the key; values beyond the axes are noted in the key.
    const std::optional<double>& trapT = data.trapT();
    const std::optional<double>& trapP = data.trapP();
    const bool tShown = trapT && *trapT >= tAxis.low && *trapT <= tAxis.high;
    const bool pShown = trapP && *trapP >= pAxis.low && *trapP <= pAxis.high;
    const std::string tText = trapT ? "T trap " + TemperatureText(*trapT) + " " + kDegreesC : "";
    const std::string pText = trapP ? "P trap " + TemperatureText(*trapP) + " bar" : "";
    const auto pLabelPlaces = [&](const ThSalinityProjection& projection) {
        const double y = projection.Map(tAxis.high, *trapP).y;
        const double w = TextWidth(pText, kCurveLabelPt);
        std::vector<std::pair<PagePoint, Label>> places;
        // Its ends first, then anywhere along it.
        std::vector<double> xs{right - 2.0 - w, left + 2.0};
        for (double x = right - 6.0 - w; x > left + 2.0; x -= 4.0)
            xs.push_back(x);
        for (double x : xs)
            for (bool above : {true, false})
                places.push_back({{x, above ? y - 1.5 : y + 1.5},
                                  {pText, kCurveLabelPt, Anchor::Start,
                                   above ? Across::Bottom : Across::Top, kCurveColour, false, true}});
        return places;
    };

    // The key in the first free corner of the frame; when none is, the
    // frame gives up its foot to it, under the temperature axis's title.
    struct Plan {
        std::optional<std::size_t> pLabel;
        std::optional<PagePoint> keyAt;
        Key key;
    };
    const auto plan = [&](double frameBottom, bool keyBelow) {
        Plan result;
        const PageRect frame{left, top, right - left, frameBottom - top};
        const ThSalinityProjection projection(frame, tAxis, pAxis);
        Occupancy o = taken;
        markData(o, projection);
        std::vector<std::string> notes;
        if (trapT && !tShown)
            notes.push_back(tText + " (off the axis)");
        if (trapP && !pShown)
            notes.push_back(pText + " (off the axis)");
        if (pShown) {
            const auto places = pLabelPlaces(projection);
            for (std::size_t i = 0; i < places.size() && !result.pLabel; ++i) {
                const PageRect box = LabelBox(places[i].first, places[i].second);
                if (Within(box, frame) && o.Free(box)) {
                    o.Take({box});
                    result.pLabel = i;
                }
            }
            if (!result.pLabel)
                notes.push_back(pText + " (dashed)");
        }
        result.key = MakeKey(anyHalite, notes);
        const Key& key = result.key;
        if (keyBelow) {
            result.keyAt = PagePoint{left, frameBottom + kTickGap + LineHeight(kTickPt) +
                                               LineHeight(kAxisTitlePt) + 1.5};
            return result;
        }
        // The corners first, then any place in the frame, row by row.
        std::vector<PageRect> places{
            {left + 2.0, top + 2.0, key.width, key.height},
            {right - 2.0 - key.width, top + 2.0, key.width, key.height},
            {right - 2.0 - key.width, frameBottom - 2.0 - key.height, key.width, key.height},
            {left + 2.0, frameBottom - 2.0 - key.height, key.width, key.height}};
        for (double y = top + 2.0; y + key.height <= frameBottom - 2.0; y += 4.0)
            for (double x = left + 2.0; x + key.width <= right - 2.0; x += 4.0)
                places.push_back({x, y, key.width, key.height});
        for (const PageRect& c : places)
            if (Within(c, frame) && o.Free(c)) {
                result.keyAt = PagePoint{c.left, c.top};
                break;
            }
        return result;
    };
    Plan chosen = plan(bottom, false);
    if (!chosen.keyAt) {
        // Room for the key under the axis title, at most half the page.
        const Key& key = chosen.key;
        const double below = std::min(key.height + 1.5, (bottom - top) / 2.0);
        bottom -= below;
        chosen = plan(bottom, true);
    }

    const PageRect frame{left, top, right - left, bottom - top};
    const ThSalinityProjection projection(frame, tAxis, pAxis);
    const auto at = [&](double t, double p) { return projection.Map(t, p); };
    markData(taken, projection);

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
    std::vector<std::vector<PagePoint>> curvesOnPage(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const TpPoint& q : curves[g])
            curvesOnPage[g].push_back(at(q.t, q.p));
    for (const std::vector<PagePoint>& path : curvesOnPage)
        canvas.Polyline(path, Pen{0xffffff, 2.4});
    for (std::size_t g = 0; g < curvesOnPage.size(); ++g)
        canvas.Polyline(curvesOnPage[g], Pen{GroupColour(g), 1.1});
    // The isochores, each a line (or a curve of straight pieces) from its
    // (Th, Ph) marker; a dense cloud goes into one image layer, whose cost
    // does not grow with the rows.
    if (cloud) {
        canvas.PointLayer(frame, [&](PointSink& sink) {
            for (const IsochoreLine& line : data.isochores()) {
                for (const std::vector<TpPoint>& path :
                     {LiquidHalitePath(line, model, segments),
                      IsochorePath(line, model, pathAxes, segments)})
                    for (std::size_t i = 1; i < path.size(); ++i)
                        sink.Bar(at(path[i - 1].t, path[i - 1].p), at(path[i].t, path[i].p),
                                 line.group);
            }
            for (const IsochoreLine& line : data.isochores())
                if (const TpPoint q = MarkerPoint(line, model); inAxes(q))
                    sink.Marker(at(q.t, q.p), line.group);
        });
    } else {
        std::vector<PagePoint> page;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::uint32_t colour = GroupColour(data.isochores()[i].group);
            if (halitePaths[i].size() > 1) {
                page.clear();
                for (const TpPoint& q : halitePaths[i])
                    page.push_back(at(q.t, q.p));
                canvas.Polyline(page, Pen{colour, 0.5, true});
            }
            const std::vector<TpPoint>& path = paths[i];
            const Pen pen{colour, 0.5};
            if (path.size() == 2) {
                canvas.Line(at(path[0].t, path[0].p), at(path[1].t, path[1].p), pen);
            } else if (path.size() > 2) {
                page.clear();
                for (const TpPoint& q : path)
                    page.push_back(at(q.t, q.p));
                canvas.Polyline(page, pen);
            }
        }
        for (const IsochoreLine& line : data.isochores())
            if (const TpPoint q = MarkerPoint(line, model); inAxes(q))
                canvas.Marker(at(q.t, q.p), line.group);
    }
    // The critical points over everything.
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (criticals[g])
            canvas.Polygon(Circle(at(criticals[g]->t, criticals[g]->p), kCriticalRadius), Brush{},
                           Pen{GroupColour(g), 1.0});
    canvas.PopClip();

    const Pen axis{0x000000, 0.6};
    for (double t : tTicks) {
        const PagePoint q = at(t, pAxis.low);
        canvas.Line(q, {q.x, q.y + 2.5}, axis);
        DrawLabel(canvas, {q.x, q.y + kTickGap},
                  {SignedText(FormatFixed(t, tAxis.Decimals())), kTickPt, Anchor::Middle,
                   Across::Top});
    }
    for (double p : pTicks) {
        const PagePoint q = at(tAxis.low, p);
        canvas.Line({q.x - 2.5, q.y}, q, axis);
        DrawLabel(canvas, {q.x - 3.5, q.y},
                  {SignedText(FormatFixed(p, pDecimals)), kTickPt, Anchor::End});
    }
    DrawLabel(canvas, {(left + right) / 2.0, bottom + kTickGap + LineHeight(kTickPt)},
              {std::string("Temperature (") + kDegreesC + ")", kAxisTitlePt, Anchor::Middle,
               Across::Top});
    DrawTurnedLabel(canvas, {left - 7.0 - fitted.widestTick, (top + bottom) / 2.0}, 0.0, -1.0,
                    {"Pressure (bar)", kAxisTitlePt, Anchor::Middle, Across::Bottom});
    DrawFrameLegend(canvas, fitted);

    // The trapping values as dashed lines across the frame.
    const Pen trap{kCurveColour, 0.8, true};
    if (tShown) {
        // Its label above the frame, clear of the key and the isochores.
        canvas.Line(at(*trapT, pAxis.low), at(*trapT, pAxis.high), trap);
        const double x = std::clamp(at(*trapT, pAxis.high).x,
                                    left + TextWidth(tText, kCurveLabelPt) / 2.0,
                                    right - TextWidth(tText, kCurveLabelPt) / 2.0);
        DrawLabel(canvas, {x, top - 0.8},
                  {tText, kCurveLabelPt, Anchor::Middle, Across::Bottom, kCurveColour});
    }
    if (pShown) {
        canvas.Line(at(tAxis.low, *trapP), at(tAxis.high, *trapP), trap);
        if (chosen.pLabel) {
            const auto places = pLabelPlaces(projection);
            DrawLabel(canvas, places[*chosen.pLabel].first, places[*chosen.pLabel].second);
        }
    }
    if (chosen.keyAt)
        DrawKey(canvas, chosen.key, *chosen.keyAt);
    canvas.Polygon(Corners(frame), std::nullopt, axis);
}

}  // namespace quenwell::diagram
