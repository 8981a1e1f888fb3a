// Salinity against XNaCl: the ternary branch's isotherms and cotectic, the
// NaCl-H2O side with its ice-melting temperatures, the equations' range and
// the inclusions.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/text/number_text.h"
#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/style.h"
#include "diagram/text.h"
#include "diagram/th_salinity.h"

namespace quenwell::diagram {
namespace {

// The cotectic's label, where the curve is nearly straight.
constexpr double kCotecticLabelX = 0.74;

}  // namespace

void DrawSalinityXNaCl(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken)
{
    // The axes: the whole range of the equations, or the options' ranges.
    const bool ranged = options.x || options.y;
    const AxisRange xs = options.x.value_or(AxisRange{0.0, 1.0});
    const AxisRange ss = options.y.value_or(AxisRange{0.0, kSalinityAxisMax});
    const auto projectionOn = [&](const PageRect& f) {
        return XNaClSalinityProjection(f, xs.low, xs.high, ss.low, ss.high);
    };
    // The NaCl-H2O side is the right edge when the range reaches XNaCl 1.
    const bool side = xs.high == 1.0;
    const double left = 36.0;
    const double top = 21.0;
    const double bottom = page.height - 27.0;
    // Right of the frame: the NaCl-H2O temperatures and their title.
    const double sideMargin = side ? 33.0 : 10.0;
    double right = page.width - sideMargin;

    // The note on the grey part, in the frame's top right corner, and the
    // legend under it, above the cotectic, where no inclusion falls; when
    // a point or a curve is in the way, the frame makes room for the
    // legend beside the page's right edge.
    const Label rangeNote{"outside the equations' range", kCurveLabelPt, Anchor::End, Across::Top,
                          kLabelColour};
    const double legendTop = top + 3.0 + LineHeight(kCurveLabelPt);
    std::optional<Legend> legend;
    PagePoint legendAt{};
    if (data.grouped()) {
        legend = MakeLegend(data, bottom - top - 4.0);
        const PageRect full{left, top, right - left, bottom - top};
        const XNaClSalinityProjection probe = projectionOn(full);
        Occupancy inTheWay(page);
        MarkPoints(inTheWay, data, XNaClSalinityShapes(probe), ranged ? full : Grown(full, 4.0));
        inTheWay.SetClip(full);
        for (const Isotherm& iso : TernaryIsotherms())
            inTheWay.MarkPath(PathThrough(probe, iso.points), 1.5);
        inTheWay.MarkPath(PathThrough(probe, CotecticCurve()), 1.5);
        const PageRect inside{right - 2.0 - legend->width, legendTop, legend->width, legend->height};
        if (inTheWay.Free(inside) && Within(inside, full)) {
            legendAt = {inside.left, inside.top};
        } else {
            right -= legend->width + 4.0;
            legendAt = {page.width - 2.0 - legend->width, top};
        }
        taken.MarkRect({legendAt.x, legendAt.y, legend->width, legend->height});
    }

    const PageRect frame{left, top, right - left, bottom - top};
    const XNaClSalinityProjection projection = projectionOn(frame);
    // Within given ranges, nothing outside is drawn over the frame.
    const PageRect pointArea = ranged ? frame : Grown(frame, 4.0);
    MarkPoints(taken, data, XNaClSalinityShapes(projection), pointArea);
    Occupancy lines(page);

    canvas.PushClip(frame);
    DrawOutsideRange(canvas, projection, Corners(frame));
    canvas.PopClip();

    // Axes: ticks outside the frame.
    const Pen axis{0x000000, 0.6};
    if (!options.x) {
        for (int i = 0; i <= 10; ++i) {
            const double x = projection.Map({i / 10.0, 0.0}).x;
            const bool major = i % 2 == 0;
            canvas.Line({x, bottom}, {x, bottom + (major ? 2.5 : 1.5)}, axis);
            if (major)
                DrawLabel(canvas, {x, bottom + kTickGap},
                          {FormatFixed(i / 10.0, 1), kTickPt, Anchor::Middle, Across::Top});
        }
    } else {
        const Axis xAxis = RangeAxis(xs);
        for (double v : xAxis.Ticks()) {
            const double x = projection.Map({v, ss.low}).x;
            canvas.Line({x, bottom}, {x, bottom + 2.5}, axis);
            DrawLabel(canvas, {x, bottom + kTickGap},
                      {FormatFixed(v, std::max(1, xAxis.Decimals())), kTickPt, Anchor::Middle,
                       Across::Top});
        }
    }
    const Axis sAxis = options.y ? RangeAxis(ss) : Axis{0.0, kSalinityAxisMax, 5.0};
    std::string widestTick;
    for (double v : sAxis.Ticks()) {
        const double y = projection.Map({xs.low, v}).y;
        canvas.Line({left - 2.5, y}, {left, y}, axis);
        const std::string text = SignedText(FormatFixed(v, sAxis.Decimals()));
        if (text.size() > widestTick.size())
            widestTick = text;
        DrawLabel(canvas, {left - 3.5, y}, {text, kTickPt, Anchor::End});
    }
    DrawXNaClTitle(canvas, {(left + right) / 2.0, bottom + kTickGap + LineHeight(kTickPt)},
                   kAxisTitlePt, " = NaCl/(NaCl+CaCl\u2082), mass ratio");
    DrawTurnedLabel(canvas, {left - 7.0 - TextWidth(widestTick, kTickPt), (top + bottom) / 2.0}, 0.0, -1.0,
                    {"Salinity (wt.% NaCl+CaCl\u2082)", kAxisTitlePt, Anchor::Middle, Across::Bottom});

    // The NaCl-H2O side is the frame's right edge, with its ice-melting
    // temperatures marked outside it.
    if (side) {
        canvas.PushClip(frame);
        canvas.Polyline(PathThrough(projection, NaClH2OSide()), Pen{kCurveColour, 1.2});
        canvas.PopClip();
        std::vector<SideMark> marks;
        for (const SideMark& m : NaClH2OSideMarks())
            if (m.point.salinity >= ss.low && m.point.salinity <= ss.high)
                marks.push_back(m);
        std::vector<double> labelY;  // from the top: the highest salinity first
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            labelY.push_back(projection.Map(it->point).y);
        SpreadLabels(labelY, LineHeight(kCurveLabelPt), bottom);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const PagePoint at = projection.Map(marks[i].point);
            canvas.Line(at, {at.x + 2.5, at.y}, Pen{kCurveColour, 0.6});
            DrawLabel(canvas, {right + 3.5, labelY[marks.size() - 1 - i]},
                      {TemperatureText(marks[i].tmIce), kCurveLabelPt, Anchor::Start,
                       Across::Middle, kCurveColour});
        }
        const double titleY = options.y ? (top + bottom) / 2.0 : projection.Map({1.0, 11.5}).y;
        DrawTurnedLabel(canvas, {right + sideMargin - 3.0, titleY}, 0.0, 1.0,
                        {std::string("NaCl\u2013H\u2082O: Tm-ice (") + kDegreesC + ")",
                         kCurveLabelPt, Anchor::Middle, Across::Top, kCurveColour});
    }

    // The note first, in its corner or above the frame; the curves' labels
    // where they cover no point and no word.
    PlaceLabel(canvas, {&taken}, {{right - 2.0, top + 2.0}}, rangeNote, &frame) ||
        PlaceLabel(canvas, {&taken}, {{right, top - 0.8}},
                   {rangeNote.text, kCurveLabelPt, Anchor::End, Across::Bottom, kLabelColour});
    canvas.PushClip(frame);
    DrawIsotherms(canvas, projection, LabelPlace::Column, frame, taken, lines);
    DrawCotectic(canvas, projection, {kCotecticLabelX, 0.66, 0.58, 0.5, 0.82, 0.42, 0.34},
                 true, "ice + hydrohalite cotectic", frame, taken, lines);
    canvas.PopClip();
    canvas.Polygon(Corners(frame), std::nullopt, axis);

    canvas.PushClip(pointArea);
    DrawPoints(canvas, data, XNaClSalinityShapes(projection), pointArea);
    canvas.PopClip();
    if (legend)
        DrawLegend(canvas, *legend, legendAt);
}

}  // namespace quenwell::diagram
