// The water-rich corner of the H2O-NaCl-CaCl2 triangle: a 5 wt.% grid, the
// isotherms and cotectic of the ternary branch, the NaCl-H2O edge with its
// ice-melting temperatures, the equations' range and the inclusions.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

PagePoint Plus(PagePoint p, double dx, double dy) { return {p.x + dx, p.y + dy}; }


}  // namespace

void DrawTernary(Canvas& canvas, const PlotData& data, const PlotOptions& /*no x, y axes*/,
                 const Page& page,
                       Occupancy& taken)
{
    const double apexY = 30.0;
    const double side =
        std::min((page.height - apexY - 30.0) * 2.0 / std::sqrt(3.0), page.width - 80.0);
    const double centreX = page.width / 2.0 - 8.0;
    const TernaryProjection projection(centreX, apexY, side);
    const std::vector<PagePoint> triangle{projection.apex(), projection.naclCorner(),
                                          projection.cacl2Corner()};
    const PageRect whole{0, 0, page.width, page.height};
    MarkPoints(taken, data, XNaClSalinityShapes(projection), whole);
    Occupancy lines(page);
    lines.MarkPath({triangle[0], triangle[1], triangle[2], triangle[0]}, 1.0);

    // Right of the apex the page is empty: the legend goes there, else
    // left of it.
    std::optional<Legend> legend;
    PagePoint legendAt{};
    if (data.grouped()) {
        legend = MakeLegend(data, side * 0.55);
        const std::vector<PageRect> places{
            {page.width - 3.0 - legend->width, apexY - 6.0, legend->width, legend->height},
            {3.0, apexY - 6.0, legend->width, legend->height}};
        std::size_t at = 0;
        for (std::size_t i = 0; i < places.size(); ++i)
            if (taken.Free(places[i]) && lines.Free(places[i])) {
                at = i;
                break;
            }
        legendAt = {places[at].left, places[at].top};
        taken.MarkRect(places[at]);
    }

    canvas.Polygon(triangle, Brush{}, std::nullopt);
    DrawOutsideRange(canvas, projection, triangle);

    // Grid every 5 wt.%: NaCl, CaCl2 and salinity (H2O) held constant.
    const Pen grid{kGridColour, 0.35};
    for (int c = 5; c < 35; c += 5) {
        const double f = c / kSalinityAxisMax;
        canvas.Line(projection.Map({1.0, double(c)}), projection.Map({f, kSalinityAxisMax}), grid);
        canvas.Line(projection.Map({0.0, double(c)}), projection.Map({1.0 - f, kSalinityAxisMax}), grid);
        canvas.Line(projection.Map({0.0, double(c)}), projection.Map({1.0, double(c)}), grid);
    }

    // Edges, with NaCl ticks on the right (the NaCl-H2O side) and CaCl2
    // ticks on the left; at 35 the corners' labels say it.
    const Pen edge{0x000000, 0.6};
    for (int c = 5; c <= 35; c += 5) {
        const PagePoint r = projection.Map({1.0, double(c)});
        const PagePoint l = projection.Map({0.0, double(c)});
        canvas.Line(r, Plus(r, 2.5, 0), edge);
        canvas.Line(l, Plus(l, -2.5, 0), edge);
        if (c == 35)
            continue;
        DrawLabel(canvas, Plus(r, 3.5, 0), {std::to_string(c), kTickPt, Anchor::Start});
        DrawLabel(canvas, Plus(l, -3.5, 0), {std::to_string(c), kTickPt, Anchor::End});
    }
    // The edges' titles level, beyond the tick labels (the edge widens
    // downwards, so beyond the next one below), beside the middle of their
    // edge, else higher or lower where the page and the legend leave room.
    const double titleOut = 3.5 + TextWidth("30", kTickPt) + 2.0;
    std::vector<PagePoint> rightPlaces, leftPlaces;
    for (double c : {17.5, 22.5, 12.5, 27.5, 7.5}) {
        const double y = projection.Map({1.0, c}).y;
        const PagePoint r = projection.Map({1.0, c + 5.0}), l = projection.Map({0.0, c + 5.0});
        rightPlaces.push_back({r.x + titleOut, y});
        leftPlaces.push_back({l.x - titleOut, y});
    }
    const Label naclTitle{"NaCl (wt.%)", kAxisTitlePt, Anchor::Start};
    const Label cacl2Title{"CaCl\u2082 (wt.%)", kAxisTitlePt, Anchor::End};
    if (!PlaceLabel(canvas, {&taken}, rightPlaces, naclTitle, &whole))
        DrawLabel(canvas, rightPlaces.front(), naclTitle);
    if (!PlaceLabel(canvas, {&taken}, leftPlaces, cacl2Title, &whole))
        DrawLabel(canvas, leftPlaces.front(), cacl2Title);
    DrawLabel(canvas, Plus(projection.apex(), 0, -2.0),
              {"H\u2082O", kAxisTitlePt, Anchor::Middle, Across::Bottom});
    DrawLabel(canvas, Plus(projection.cacl2Corner(), 0, 3.0),
              {"35 CaCl\u2082, 65 H\u2082O", kTickPt, Anchor::Middle, Across::Top});
    DrawLabel(canvas, Plus(projection.naclCorner(), 0, 3.0),
              {"35 NaCl, 65 H\u2082O", kTickPt, Anchor::Middle, Across::Top});

    // Ice-melting temperatures of NaCl-H2O, inside the right edge.
    const std::vector<SideMark> marks = NaClH2OSideMarks();
    std::vector<double> labelY;  // from the top: salinity grows downwards here
    for (const SideMark& m : marks)
        labelY.push_back(projection.Map(m.point).y);
    SpreadLabels(labelY, LineHeight(kCurveLabelPt) + 0.5, projection.naclCorner().y - 4.0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const PagePoint at = projection.Map(marks[i].point);
        canvas.Line(at, Plus(at, -2.0, 0), Pen{kCurveColour, 1.0});
        // Left out where it would hide a point.
        PlaceLabel(canvas, {&taken}, {{at.x - 2.5, labelY[i]}},
                   {TemperatureText(marks[i].tmIce), kCurveLabelPt, Anchor::End, Across::Middle,
                    kCurveColour, false, true});
    }

    DrawIsotherms(canvas, projection, LabelPlace::AlongSpan, whole, taken, lines);
    DrawCotectic(canvas, projection, {0.62, 0.52, 0.7, 0.42, 0.32}, false, "cotectic", whole,
                 taken, lines);
    canvas.Polygon(triangle, std::nullopt, edge);
    canvas.Polyline(PathThrough(projection, NaClH2OSide()), Pen{kCurveColour, 1.2});

    DrawPoints(canvas, data, XNaClSalinityShapes(projection), whole);
    if (legend)
        DrawLegend(canvas, *legend, legendAt);
}

}  // namespace quenwell::diagram
