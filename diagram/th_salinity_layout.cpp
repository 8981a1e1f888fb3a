// Salinity against Th: the points by group, each group's extent as a box
// and its mean as a cross, on axes fitted to the points (th_salinity.h).
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/text/number_text.h"
#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/marker.h"
#include "diagram/style.h"
#include "diagram/text.h"
#include "diagram/th_salinity.h"

namespace quenwell::diagram {

void DrawThSalinity(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken)
{
    double thLow = INFINITY, thHigh = -INFINITY, salLow = INFINITY, salHigh = -INFINITY;
    for (const GroupExtent& e : data.extents()) {
        if (e.count == 0)
            continue;
        thLow = std::min(thLow, e.thMin);
        thHigh = std::max(thHigh, e.thMax);
        salLow = std::min(salLow, e.salinityMin);
        salHigh = std::max(salHigh, e.salinityMax);
    }
    if (!(thLow <= thHigh)) {  // nothing to draw: the axes still say what would be
        thLow = 100.0;
        thHigh = 500.0;
        salLow = 0.0;
        salHigh = kSalinityAxisMax;
    }
    const Axis thAxis = options.x ? RangeAxis(*options.x) : FitAxis(thLow, thHigh);
    const Axis salAxis = options.y ? RangeAxis(*options.y) : FitAxis(salLow, salHigh);

    const int salDecimals = salAxis.Decimals();
    const AxesFrame fitted =
        FitAxesFrame(data, page, SignedText(FormatFixed(salAxis.high, salDecimals)));
    const double left = fitted.left, top = fitted.top, right = fitted.right, bottom = fitted.bottom;
    const PageRect& frame = fitted.rect;
    const ThSalinityProjection projection(frame, thAxis, salAxis);
    const auto at = [&](double th, double salinity) { return projection.Map(th, salinity); };

    // A point without Th has no place on this diagram.
    const ShapeOf shapeOf = [&at](const PlotPoint& p) {
        PointShape shape;
        if (!std::isfinite(p.th))
            return shape;
        shape.shown = true;
        shape.marker = at(p.th, p.salinity);
        if (std::isfinite(p.salinitySd) && p.salinitySd > 0.0)
            shape.bars[shape.barCount++] = {at(p.th, p.salinity - p.salinitySd),
                                            at(p.th, p.salinity + p.salinitySd)};
        return shape;
    };
    // Within given ranges, nothing outside is drawn over the frame.
    const PageRect pointArea = options.x || options.y ? frame : Grown(frame, 4.0);
    MarkPoints(taken, data, shapeOf, pointArea);

    canvas.Polygon(Corners(frame), Brush{}, std::nullopt);
    const Pen grid{kGridColour, 0.35};
    const std::vector<double> thTicks = thAxis.Ticks();
    const std::vector<double> salTicks = salAxis.Ticks();
    for (double t : thTicks)
        canvas.Line(at(t, salAxis.low), at(t, salAxis.high), grid);
    for (double v : salTicks)
        canvas.Line(at(thAxis.low, v), at(thAxis.high, v), grid);

    canvas.PushClip(pointArea);
    // Boxes first, lightly filled, so that every point stays visible.
    const std::vector<GroupExtent>& extents = data.extents();
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count == 0)
            continue;
        const PagePoint a = at(extents[g].thMin, extents[g].salinityMax);
        const PagePoint b = at(extents[g].thMax, extents[g].salinityMin);
        const PageRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                           std::fabs(b.y - a.y)};
        canvas.Polygon(Corners(box), Brush{GroupColour(g), 0.10}, Pen{GroupColour(g), 0.6, true});
        taken.SetClip(pointArea);
        taken.MarkRect(Grown(box, 0.6));
        taken.ClearClip();
    }
    // The means, under the points: a cross with a white edge (none for a
    // group of one point, which is its own mean).
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count < 2)
            continue;
        const PagePoint c = at(extents[g].thMean, extents[g].salinityMean);
        const double r = 2.2 * kMarkerRadius;
        taken.SetClip(pointArea);
        taken.MarkPoint(c, r + 1.1);
        taken.ClearClip();
        for (const Pen& pen : {Pen{0xffffff, 2.2}, Pen{GroupColour(g), 1.0}}) {
            canvas.Line({c.x - r, c.y}, {c.x + r, c.y}, pen);
            canvas.Line({c.x, c.y - r}, {c.x, c.y + r}, pen);
        }
    }
    // The points over the means, with their salinity bars.
    DrawPoints(canvas, data, shapeOf, pointArea);
    canvas.PopClip();

    const Pen axis{0x000000, 0.6};
    canvas.Polygon(Corners(frame), std::nullopt, axis);
    for (double t : thTicks) {
        const PagePoint p = at(t, salAxis.low);
        canvas.Line(p, {p.x, p.y + 2.5}, axis);
        DrawLabel(canvas, {p.x, p.y + kTickGap},
                  {SignedText(FormatFixed(t, thAxis.Decimals())), kTickPt, Anchor::Middle, Across::Top});
    }
    for (double v : salTicks) {
        const PagePoint p = at(thAxis.low, v);
        canvas.Line({p.x - 2.5, p.y}, p, axis);
        DrawLabel(canvas, {p.x - 3.5, p.y}, {SignedText(FormatFixed(v, salDecimals)), kTickPt, Anchor::End});
    }
    const std::string thName = CleanText(data.thName());
    DrawLabel(canvas, {(left + right) / 2.0, bottom + kTickGap + LineHeight(kTickPt)},
              {(thName.empty() ? std::string("Th") : thName) + " (" + kDegreesC + ")", kAxisTitlePt,
               Anchor::Middle, Across::Top});
    DrawTurnedLabel(canvas, {left - 7.0 - fitted.widestTick, (top + bottom) / 2.0}, 0.0, -1.0,
                    {data.naclOnly() ? "Salinity (wt.% NaCl)" : "Salinity (wt.% NaCl+CaCl\u2082)",
                     kAxisTitlePt, Anchor::Middle, Across::Bottom});
    DrawFrameLegend(canvas, fitted);

    // The note in the first corner of the frame that leaves every point,
    // box and mean clear, else above the frame.
    const char* const note = "boxes: range of each group; +: its mean";
    const Label inFrame{note, kCurveLabelPt, Anchor::Start, Across::Top, kLabelColour, false, true};
    const double h = LineHeight(kCurveLabelPt);
    PlaceLabel(canvas, {&taken},
               {{left + 2.0, top + 2.0},
                {right - 2.0 - TextWidth(note, kCurveLabelPt), top + 2.0},
                {left + 2.0, bottom - 2.0 - h},
                {right - 2.0 - TextWidth(note, kCurveLabelPt), bottom - 2.0 - h}},
               inFrame, &frame) ||
        PlaceLabel(canvas, {&taken}, {{left, top - 0.8}},
                   {note, kCurveLabelPt, Anchor::Start, Across::Bottom, kLabelColour});
}

}  // namespace quenwell::diagram
