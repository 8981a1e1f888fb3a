// The water-rich corner of the H2O-NaCl-CaCl2 triangle: a 5 wt.% grid, the
// isotherms and cotectic of the ternary branch, the NaCl-H2O edge with its
// ice-melting temperatures, the equations' range and the inclusions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

PagePoint Plus(PagePoint p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
PagePoint Mid(PagePoint a, PagePoint b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// The direction of the triangle's edges, 60 degrees from level.
const double kSin60 = std::sqrt(3.0) / 2.0;

}  // namespace

void DrawTernary(Canvas& canvas, const PlotData& data, const Page& page)
{
    const double apexY = 30.0;
    const double side =
        std::min((page.height - apexY - 30.0) * 2.0 / std::sqrt(3.0), page.width - 80.0);
    const double centreX = page.width / 2.0 - 8.0;
    const TernaryProjection projection(centreX, apexY, side);
    const std::vector<PagePoint> triangle{projection.apex(), projection.naclCorner(),
                                          projection.cacl2Corner()};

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
    DrawIsotherms(canvas, projection, LabelPlace::AlongSpan);
    DrawCotectic(canvas, projection, 0.62, false, "cotectic");

    // Edges, with NaCl ticks on the right (the NaCl-H2O side) and CaCl2
    // ticks on the left.
    const Pen edge{0x000000, 0.6};
    canvas.Polygon(triangle, std::nullopt, edge);
    canvas.Polyline(PathThrough(projection, NaClH2OSide()), Pen{kCurveColour, 1.2});
    for (int c = 5; c <= 35; c += 5) {
        const PagePoint r = projection.Map({1.0, double(c)});
        const PagePoint l = projection.Map({0.0, double(c)});
        canvas.Line(r, Plus(r, 2.5, 0), edge);
        canvas.Line(l, Plus(l, -2.5, 0), edge);
        DrawLabel(canvas, Plus(r, 3.5, 0), {std::to_string(c), kTickPt, Anchor::Start});
        DrawLabel(canvas, Plus(l, -3.5, 0), {std::to_string(c), kTickPt, Anchor::End});
    }
    const PagePoint midRight = Mid(projection.apex(), projection.naclCorner());
    const PagePoint midLeft = Mid(projection.apex(), projection.cacl2Corner());
    DrawTurnedLabel(canvas, Plus(midRight, 17.0, -9.0), 0.5, kSin60,
                    {"NaCl (wt.%)", kAxisTitlePt, Anchor::Middle});
    DrawTurnedLabel(canvas, Plus(midLeft, -17.0, -9.0), 0.5, -kSin60,
                    {"CaCl\u2082 (wt.%)", kAxisTitlePt, Anchor::Middle});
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
    SpreadLabels(labelY, LineHeight(kCurveLabelPt) * 0.85, projection.naclCorner().y - 4.0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const PagePoint at = projection.Map(marks[i].point);
        canvas.Line(at, Plus(at, -2.0, 0), Pen{kCurveColour, 1.0});
        DrawLabel(canvas, {at.x - 2.5, labelY[i]},
                  {TemperatureText(marks[i].tmIce), kCurveLabelPt, Anchor::End, Across::Middle,
                   kCurveColour, false, true});
    }

    DrawPoints(canvas, data, XNaClSalinityShapes(projection), {0, 0, page.width, page.height});
    // Right of the apex the page is empty: the legend goes there.
    if (data.grouped()) {
        const Legend legend = MakeLegend(data, side * 0.55);
        DrawLegend(canvas, legend, {page.width - 3.0 - legend.width, apexY - 6.0});
    }
}

}  // namespace quenwell::diagram
