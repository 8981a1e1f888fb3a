// The diagrams' layouts on a canvas that records what it is asked to draw:
// the one text rule, the legend's limit, and when the points become one
// image layer. No Qt: these run in every tree.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/systems/h2o_nacl/curved_isochore.h"
#include "core/systems/h2o_nacl/halite_dissolution.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "diagram/canvas.h"
#include "diagram/isochores.h"
#include "diagram/layout.h"
#include "diagram/layout_parts.h"
#include "diagram/marker.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace {

using namespace quenwell::diagram;
using quenwell::HeatingModel;

// Keeps the texts and the dashed lines drawn and counts the rest.
class RecordingCanvas final : public Canvas {
public:
    void Line(PagePoint a, PagePoint b, const Pen& pen) override
    {
        if (pen.dashed)
            dashed.push_back({a, b});
    }
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override
    {
        if (pen.dashed)
            dashedPaths.push_back(points);
    }
    void Polygon(const std::vector<PagePoint>&, const std::optional<Brush>&,
                 const std::optional<Pen>&) override {}
    void Text(const TextItem& text) override
    {
        std::string s;
        double width = 0.0;
        for (const TextRun& run : text.runs) {
            s += run.text;
            width += TextWidth(run.text, text.sizePt, text.bold);
        }
        texts.push_back(s);
        // Where a level line of text reaches, left and right.
        if (text.dirY == 0.0) {
            const double left = text.at.x - (text.anchor == Anchor::Start    ? 0.0
                                             : text.anchor == Anchor::Middle ? width / 2.0
                                                                             : width);
            extents.push_back({s, left, left + width});
        }
    }
    void Marker(PagePoint, std::size_t) override { ++markers; }
    void PushClip(const PageRect&) override { ++depth; }
    void PopClip() override { --depth; }
    void PointLayer(const PageRect&, const PointSource& source) override
    {
        ++layers;
        struct Count final : PointSink {
            std::size_t n = 0;
            void Bar(PagePoint, PagePoint, std::size_t) override {}
            void Marker(PagePoint, std::size_t) override { ++n; }
        } count;
        source(count);
        layerPoints += count.n;
    }

    bool Drew(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    struct Extent {
        std::string text;
        double left, right;
    };
    std::vector<std::string> texts;
    std::vector<Extent> extents;
    std::vector<std::array<PagePoint, 2>> dashed;
    std::vector<std::vector<PagePoint>> dashedPaths;
    std::size_t markers = 0, layers = 0, layerPoints = 0;
    int depth = 0;
};

TEST(CleanText, ReplacesWhatNoFileCanHoldAndKeepsTheRest)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},  // escaping is the SVG writer's
        {"a\tb\nc\rd", "a b c d"},
        {std::string("x\0y", 3), "x\uFFFDy"},
        {"\x01\x7f\xc2\x85", "\uFFFD\uFFFD\uFFFD"},                        // C0, DEL, C1 controls
        {"\xef\xbf\xbe\xef\xbf\xbf", "\uFFFD\uFFFD"},                      // U+FFFE, U+FFFF
        {"\xff\xc3\x28\xed\xa0\x80", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD"},  // not UTF-8, a surrogate
        {"\xe2\x82", "\uFFFD\uFFFD"},                                      // cut short
        {"Fluid \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xa7", "Fluid \xc3\xa9t\xc3\xa9 \xf0\x9f\x92\xa7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanText(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(TextWidth, ElidedTextFitsAndKeepsWholeCharacters)
{
    // DejaVu Sans: "0" is 0.636 em wide, bold "W" 1.103 em.
    EXPECT_DOUBLE_EQ(TextWidth("00", 10.0), 12.72);
    EXPECT_DOUBLE_EQ(TextWidth("W", 10.0, true), 11.03);

    const std::string name = "site-7 \xc3\xa9t\xc3\xa9 2024 final final final.csv";
    for (double room : {20.0, 45.0, 80.0}) {
        SCOPED_TRACE(room);
        const std::string right = ElideRight(name, room, 8.0);
        const std::string middle = ElideMiddle(name, room, 8.0, true);
        EXPECT_LE(TextWidth(right, 8.0), room);
        EXPECT_LE(TextWidth(middle, 8.0, true), room);
        EXPECT_EQ(right.rfind("\u2026"), right.size() - 3);
        EXPECT_EQ(right.compare(0, 2, "si"), 0);
        EXPECT_EQ(middle.front(), 's');
        EXPECT_EQ(middle.back(), 'v');  // the end stays, as the start does
        EXPECT_EQ(CleanText(right), right);                 // no character cut in two
        EXPECT_EQ(CleanText(middle), middle);
    }
    EXPECT_EQ(ElideMiddle(name, 1000.0, 8.0), name);
}

PlotData Groups(std::size_t groups, std::size_t pointsPerGroup)
{
    PlotData data("in.csv", "FIA");
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t i = 0; i < pointsPerGroup; ++i)
            data.Add(0.5, 10.0 + (i % 7), 0.01, 0.2, "G" + std::to_string(g + 1), 150.0 + i % 11);
    return data;
}

// At most 24 groups are named, fewer when the page is too short for them;
// the rest are counted in a last line, on every diagram.
TEST(Legend, NamesAtMost24GroupsAndCountsTheRest)
{
    const PlotData data = Groups(30, 1);
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity}) {
        for (PlotSize size : {PlotSize{1050, 1500}, PlotSize{1050, 840}}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << ", height "
                                            << size.height);
            RecordingCanvas canvas;
            DrawDiagram(canvas, data, type, PageOf(size));
            std::size_t named = 0;
            while (named < 30 && canvas.Drew("G" + std::to_string(named + 1)))
                ++named;
            EXPECT_LE(named, 24u);
            EXPECT_TRUE(canvas.Drew("+ " + std::to_string(30 - named) + " more"));
            if (size.height == 1500 && type != PlotType::Ternary) {
                EXPECT_EQ(named, 24u);
            }
            EXPECT_GE(named, 5u);
            EXPECT_EQ(canvas.depth, 0);
        }
    }
    RecordingCanvas canvas;
    DrawDiagram(canvas, Groups(24, 1), PlotType::SalinityXNaCl, PageOf({1050, 1500}));
    EXPECT_TRUE(canvas.Drew("G24"));
    for (const std::string& t : canvas.texts)
        EXPECT_EQ(t.find("more"), std::string::npos) << t;
}

// Up to 5000 points each is a marker of its own; one more and they all go
// into one image layer, on each diagram.
TEST(Points, BeyondTheVectorLimitTheyGoIntoOneLayer)
{
    for (PlotType type : {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity}) {
        for (std::size_t n : {std::size_t{5000}, std::size_t{5001}}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << ", " << n);
            PlotData data("in.csv");
            for (std::size_t i = 0; i < n; ++i)
                data.Add(0.5, 10.0, 0.01, 0.2, {}, 200.0);
            RecordingCanvas canvas;
            DrawDiagram(canvas, data, type, PageOf(kDefaultPlotSize));
            EXPECT_EQ(canvas.layers, n > 5000 ? 1u : 0u);
            EXPECT_EQ(canvas.markers + canvas.layerPoints, n);
            EXPECT_TRUE(canvas.Drew(": " + std::to_string(n) + " inclusions"));
        }
    }
}

// An inclusion's isochore as the heating stage computes it.
void AddInclusion(PlotData& data, double salinity, double th, const char* group)
{
    data.AddIsochore(salinity, th, quenwell::PressureAtTh(salinity, th),
                     quenwell::IsochoreSlope(salinity, th), group);
}

// The axes reach the trapping temperature (or 200 degrees C past the
// highest Th) and each group's critical point, within 700 degrees C and
// 6000 bar; the trapping values are dashed lines across the frame, or a
// note when off the axes; each isochore ends where it leaves the axes.
TEST(IsochoreDiagram, AxesTrapLinesAndLegend)
{
    const struct {
        std::optional<double> trapT, trapP;
        double tHighAtLeast, tHigh, pHigh;  // pHigh 0: any below 6000
        const char* trapText;
        std::size_t lines;  // dashed
    } cases[] = {
        {450.0, 2000.0, 569.24, 0.0, 0.0, "T trap 450 \u00b0C", 2},  // Tc at 20 wt.% is farther
        {std::nullopt, std::nullopt, 300.0 + 200.0, 0.0, 0.0, nullptr, 0},
        {900.0, std::nullopt, 700.0, 700.0, 6000.0, "T trap 900 \u00b0C (off the axis)", 0},
        {std::nullopt, 7500.0, 569.24, 0.0, 6000.0, "P trap 7500 bar (off the axis)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trapText ? c.trapText : "no trap");
        PlotData data("in.csv", "FIA");
        AddInclusion(data, 5.0, 180.0, "A");
        AddInclusion(data, 7.0, 200.0, "A");
        AddInclusion(data, 20.0, 300.0, "B");
        data.AddIsochore(20.0, 310.0, NAN, 15.0, "C");  // withheld: counted, not drawn
        data.SetTrapping(c.trapT, c.trapP);
        ASSERT_EQ(data.isochores().size(), 3u);
        EXPECT_NEAR(data.groupIsochores()[0].salinityMean, 6.0, 1e-12);

        const IsochoreAxes axes = FitIsochoreAxes(data);
        EXPECT_LE(axes.t.low, 180.0);
        EXPECT_GE(axes.t.high, c.tHighAtLeast);
        EXPECT_LE(axes.t.high, quenwell::kHighestIsochoreTh);
        if (c.tHigh > 0.0) {
            EXPECT_EQ(axes.t.high, c.tHigh);
        }
        EXPECT_EQ(axes.p.low, 0.0);
        EXPECT_LE(axes.p.high, quenwell::kHighestIsochorePressure);
        if (c.pHigh > 0.0) {
            EXPECT_EQ(axes.p.high, c.pHigh);
        }
        if (c.trapP && *c.trapP <= quenwell::kHighestIsochorePressure) {
            EXPECT_GE(axes.p.high, *c.trapP);
        }
        for (const IsochoreLine& line : data.isochores()) {
            const std::vector<TpPoint> s = IsochorePath(line, HeatingModel::Bodnar, axes);
            ASSERT_EQ(s.size(), 2u);  // a straight line
            EXPECT_TRUE(s[1].t == axes.t.high || s[1].p == axes.p.high);
            EXPECT_NEAR(s[1].p, quenwell::IsochorePressure(line.th, line.ph, line.slope, s[1].t),
                        1e-9 * s[1].p);
        }

        RecordingCanvas canvas;
        DrawDiagram(canvas, data, PlotType::Isochores, PageOf(kDefaultPlotSize));
        EXPECT_EQ(canvas.depth, 0);
        EXPECT_EQ(canvas.markers, 3u + 2u);  // the isochores' and the legend's
        for (const char* text : {"in.csv", ": 3 inclusions, 1 not plotted", "FIA", "A", "B",
                                 "Temperature (\u00b0C)", "Pressure (bar)"})
            EXPECT_TRUE(canvas.Drew(text)) << text;
        EXPECT_FALSE(canvas.Drew("C"));
        if (c.trapText) {
            EXPECT_TRUE(canvas.Drew(c.trapText));
        }
        ASSERT_EQ(canvas.dashed.size(), c.lines);
        if (c.lines == 2) {
            EXPECT_TRUE(canvas.Drew("P trap 2000 bar"));
            EXPECT_EQ(canvas.dashed[0][0].x, canvas.dashed[0][1].x);  // T: upright
            EXPECT_EQ(canvas.dashed[1][0].y, canvas.dashed[1][1].y);  // P: level
        }
    }
}

// The L-V curve runs from the axis's start to the critical point, or to
// the axis's end when that comes first; above 40 wt.% there is none.
TEST(IsochoreDiagram, LiquidVapourCurveEndsAtTheCriticalPoint)
{
    const Axis t{100.0, 600.0, 100.0};
    const std::vector<TpPoint> low = LiquidVapourCurve(10.0, t, HeatingModel::Bodnar);
    ASSERT_FALSE(low.empty());
    EXPECT_EQ(low.front().t, 100.0);
    EXPECT_EQ(low.back().t, quenwell::CriticalPointOf(10.0).temperature);
    EXPECT_EQ(low.back().p, quenwell::PressureAtTh(10.0, low.back().t));
    EXPECT_EQ(LiquidVapourCurve(25.0, t, HeatingModel::Bodnar).back().t, 600.0);  // Tc 661
    EXPECT_TRUE(LiquidVapourCurve(40.5, t, HeatingModel::Bodnar).empty());
}

// On the Driesner model: the isochores are curves of the model's pressure
// at each temperature, rising to the edge of the axes, which end within
// 1000 oC and 5000 bar; the L-V curve is the model's bubble pressure up to
// its critical point; a dense cloud takes fewer pieces per curve.
TEST(IsochoreDiagram, DriesnerIsochoresAreCurvesOfTheModel)
{
    PlotData data("in.csv");
    data.SetHeatingModel(HeatingModel::Driesner);
    for (auto [salinity, th] : {std::pair{0.0, 200.0}, std::pair{10.0, 300.0}}) {
        const quenwell::CurvedIsochore iso = quenwell::CurvedIsochoreOf(salinity, th);
        data.AddIsochore(salinity, th, iso.ph, iso.slope);
    }
    data.SetTrapping(450.0, 2000.0);
    const IsochoreAxes axes = FitIsochoreAxes(data);
    EXPECT_GE(axes.t.high, 450.0);
    EXPECT_LE(axes.t.high, 1000.0);
    EXPECT_GE(axes.p.high, 2000.0);
    EXPECT_LE(axes.p.high, 5000.0);
    for (const IsochoreLine& line : data.isochores()) {
        const quenwell::CurvedIsochore iso = quenwell::CurvedIsochoreOf(line.salinity, line.th);
        const std::vector<TpPoint> path = IsochorePath(line, HeatingModel::Driesner, axes);
        ASSERT_EQ(path.size(), static_cast<std::size_t>(kIsochoreSegments) + 1);
        EXPECT_EQ(path.front().t, line.th);
        EXPECT_EQ(path.front().p, line.ph);
        EXPECT_TRUE(path.back().t == axes.t.high || path.back().p == axes.p.high);
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_GT(path[i].t, path[i - 1].t);
            EXPECT_GT(path[i].p, path[i - 1].p);
            EXPECT_NEAR(path[i].p, quenwell::CurvedIsochorePressure(iso, path[i].t),
                        1e-9 * path[i].p);
        }
        EXPECT_EQ(IsochorePath(line, HeatingModel::Driesner, axes, 8).size(), 9u);
    }
    // Pure water: the bubble pressure is IAPWS-95's saturation pressure, to
    // the model's critical point.
    const Axis t{100.0, 500.0, 100.0};
    const std::vector<TpPoint> water = LiquidVapourCurve(0.0, t, HeatingModel::Driesner);
    ASSERT_FALSE(water.empty());
    const quenwell::CriticalPoint c = CriticalPointOn(0.0, HeatingModel::Driesner);
    EXPECT_NEAR(c.temperature, 373.946, 1e-6);  // IAPWS-95 Tc
    EXPECT_EQ(water.back().t, c.temperature);
    EXPECT_EQ(water.back().p, c.pressure);
    EXPECT_NEAR(quenwell::DriesnerBubblePressure(0.0, 200.0), 15.549279, 1e-6);

    RecordingCanvas canvas;
    DrawDiagram(canvas, data, PlotType::Isochores, PageOf(kDefaultPlotSize));
    EXPECT_EQ(canvas.depth, 0);
    EXPECT_EQ(canvas.markers, 2u);
    EXPECT_TRUE(canvas.Drew(": 2 inclusions"));
}

// Homogenization by halite dissolution on the Driesner model: the L + H
// path from (Th, P at Th) to (Tm-halite, P_m), where the isochore above
// Tm-halite takes over; the marker at the path's start, the path dashed and
// named in the key. The axes reach Tm-halite even past a lower trapping
// temperature.
TEST(IsochoreDiagram, HaliteDissolutionDrawsTheLiquidHalitePath)
{
    const struct {
        double th, tm;
        std::optional<double> trapT;
    } cases[] = {{200.0, 300.0, std::nullopt}, {300.0, 400.0, 350.0}};
    for (const auto& [th, tm, trapT] : cases) {
        SCOPED_TRACE(testing::Message() << "Th " << th << ", Tm-halite " << tm);
        const quenwell::HaliteDissolution h = quenwell::HaliteDissolutionOf(th, tm);
        ASSERT_TRUE(std::isfinite(h.pm));
        PlotData data("in.csv");
        data.SetHeatingModel(HeatingModel::Driesner);
        data.AddIsochore(h.salinity, th, h.pm, h.slope, {}, tm);
        data.SetTrapping(trapT, std::nullopt);
        const IsochoreLine line = data.isochores()[0];
        const IsochoreAxes axes = FitIsochoreAxes(data);
        EXPECT_GE(axes.t.high, tm);

        const std::vector<TpPoint> path = LiquidHalitePath(line, HeatingModel::Driesner);
        ASSERT_EQ(path.size(), static_cast<std::size_t>(kIsochoreSegments) + 1);
        EXPECT_EQ(path.front().t, th);
        EXPECT_EQ(path.front().p, h.pTh);
        EXPECT_EQ(path.back().t, tm);
        EXPECT_EQ(path.back().p, h.pm);
        for (std::size_t i = 1; i + 1 < path.size(); ++i) {
            EXPECT_GT(path[i].t, path[i - 1].t);
            EXPECT_EQ(path[i].p, quenwell::LiquidHalitePathPressure(h, path[i].t));
        }
        const std::vector<TpPoint> above = IsochorePath(line, HeatingModel::Driesner, axes);
        ASSERT_GE(above.size(), 2u);
        EXPECT_EQ(above.front().t, tm);
        EXPECT_EQ(above.front().p, h.pm);
        EXPECT_EQ(above[1].p, quenwell::CurvedIsochorePressure(quenwell::IsochoreAboveTm(h),
                                                               above[1].t));
        // Without halite dissolution, or on the empirical set, there is none.
        EXPECT_TRUE(LiquidHalitePath(line, HeatingModel::Bodnar).empty());

        RecordingCanvas canvas;
        DrawDiagram(canvas, data, PlotType::Isochores, PageOf(kDefaultPlotSize));
        ASSERT_EQ(canvas.dashedPaths.size(), 1u);
        EXPECT_EQ(canvas.dashedPaths[0].size(), path.size());
        EXPECT_EQ(canvas.markers, 1u);
        EXPECT_TRUE(canvas.Drew("L+H path to Tm-halite"));
    }
    PlotData plain("in.csv");
    plain.SetHeatingModel(HeatingModel::Driesner);
    const quenwell::CurvedIsochore iso = quenwell::CurvedIsochoreOf(10.0, 300.0);
    plain.AddIsochore(10.0, 300.0, iso.ph, iso.slope);
    EXPECT_TRUE(LiquidHalitePath(plain.isochores()[0], HeatingModel::Driesner).empty());
    RecordingCanvas canvas;
    DrawDiagram(canvas, plain, PlotType::Isochores, PageOf(kDefaultPlotSize));
    EXPECT_TRUE(canvas.dashedPaths.empty());
    EXPECT_FALSE(canvas.Drew("L+H path to Tm-halite"));
}

// Up to 5000 isochores each is a line and a marker of its own; one more
// and they all go into one image layer.
TEST(IsochoreDiagram, BeyondTheVectorLimitTheyGoIntoOneLayer)
{
    for (std::size_t n : {std::size_t{5000}, std::size_t{5001}}) {
        PlotData data("in.csv");
        for (std::size_t i = 0; i < n; ++i)
            AddInclusion(data, 10.0, 150.0 + static_cast<double>(i % 200), "");
        RecordingCanvas canvas;
        DrawDiagram(canvas, data, PlotType::Isochores, PageOf(kDefaultPlotSize));
        EXPECT_EQ(canvas.layers, n > 5000 ? 1u : 0u);
        EXPECT_EQ(canvas.markers + canvas.layerPoints, n);
    }
}

// A page narrower than the printed column, for a phone's screen: the same
// text sizes, every level text within the page, on every diagram, grouped
// or not.
TEST(Page, ANarrowPageKeepsItsTextWithinIt)
{
    PlotData data = Groups(6, 3);
    // a long title line: the name gives way to the counts
    data.SetInputName("assemblages of the quartz veins, 2024.csv");
    data.CountNotPlotted();
    for (const auto& [salinity, th, group] :
         {std::tuple{5.0, 180.0, "G1"}, {7.0, 200.0, "G2"}, {20.0, 300.0, "G3"}})
        AddInclusion(data, salinity, th, group);
    for (const double width : {kPageWidthPt, kMinScreenPageWidthPt})
        for (PlotType type :
             {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity, PlotType::Isochores}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << ", width " << width);
            RecordingCanvas canvas;
            DrawDiagram(canvas, data, type, PageOf(kDefaultPlotSize, width));
            ASSERT_FALSE(canvas.extents.empty());
            for (const RecordingCanvas::Extent& e : canvas.extents) {
                EXPECT_GE(e.left, 0.0) << e.text;
                EXPECT_LE(e.right, width) << e.text;
            }
        }
}

// Records where a diagram puts its words and its data: the box of every
// line of text, every key (a white box with a grey border), and the data
// as they show through the clip: the markers and the pieces of lines
// drawn in a group's colour (bars, isochores, L-V curves, group boxes).
class PlacementCanvas final : public Canvas {
public:
    struct Box {
        std::string text;
        PageRect r;
    };
    struct Piece {
        PagePoint a, b;
        PageRect clip;
    };

    void Line(PagePoint a, PagePoint b, const Pen& pen) override
    {
        if (IsData(pen.rgb))
            pieces.push_back({a, b, Clip()});
    }
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override
    {
        for (std::size_t i = 1; i < points.size(); ++i)
            Line(points[i - 1], points[i], pen);
    }
    void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                 const std::optional<Pen>& outline) override
    {
        if (!outline)
            return;
        if (fill && fill->rgb == 0xffffff && outline->rgb == kBorderColour && !outline->dashed) {
            keys.push_back({"key", BoundsOf(points)});
            return;
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            Line(points[i], points[(i + 1) % points.size()], *outline);
    }
    void Text(const TextItem& text) override
    {
        std::string s;
        double width = 0.0;
        for (const TextRun& run : text.runs) {
            s += run.text;
            width += TextWidth(run.text, run.subscript ? kSubscriptScale * text.sizePt : text.sizePt,
                               text.bold);
        }
        const double start = text.anchor == Anchor::Start    ? 0.0
                             : text.anchor == Anchor::Middle ? -width / 2.0
                                                             : -width;
        // Along the line (dirX, dirY), down across it (-dirY, dirX).
        std::vector<PagePoint> corners;
        for (double along : {start, start + width})
            for (double down : {-kAscentEm * text.sizePt, kDescentEm * text.sizePt})
                corners.push_back({text.at.x + along * text.dirX - down * text.dirY,
                                   text.at.y + along * text.dirY + down * text.dirX});
        texts.push_back({s, BoundsOf(corners)});
    }
    void Marker(PagePoint at, std::size_t) override
    {
        for (const Box& k : keys)
            if (Inside(at, k.r))
                return;  // a key's own swatch
        dots.push_back({at, at, Clip()});
    }
    void PushClip(const PageRect& area) override { clips.push_back(area); }
    void PopClip() override { clips.pop_back(); }
    void PointLayer(const PageRect&, const PointSource& source) override
    {
        struct Sink final : PointSink {
            PlacementCanvas* canvas;
            void Bar(PagePoint a, PagePoint b, std::size_t g) override
            {
                canvas->Line(a, b, Pen{GroupColour(g)});
            }
            void Marker(PagePoint at, std::size_t g) override { canvas->Marker(at, g); }
        } sink;
        sink.canvas = this;
        source(sink);
    }

    // What each text and key covers, one line each.
    std::vector<std::string> Overlaps() const
    {
        std::vector<std::string> found;
        std::vector<Box> boxes = texts;
        boxes.insert(boxes.end(), keys.begin(), keys.end());
        for (const Box& b : boxes) {
            const PageRect r = Grown(b.r, -0.25);
            for (const Piece& p : dots)
                if (Near(p.a, Meet(r, p.clip), kMarkerRadius))
                    found.push_back("'" + b.text + "' covers a point");
            for (const Piece& p : pieces)
                if (Crosses(p.a, p.b, Meet(r, p.clip)))
                    found.push_back("'" + b.text + "' covers a curve");
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (Meets(Grown(texts[i].r, -0.25), Grown(texts[j].r, -0.25)))
                    found.push_back("'" + texts[i].text + "' meets '" + texts[j].text + "'");
        for (const Box& t : texts)
            for (const Box& k : keys)
                if (Meets(Grown(t.r, -0.25), k.r) && !Within(t.r, k.r))
                    found.push_back("'" + t.text + "' meets a key's edge");
        return found;
    }

    std::vector<Box> texts, keys;
    std::vector<Piece> dots, pieces;
    std::vector<PageRect> clips;

private:
    static bool IsData(std::uint32_t rgb)
    {
        for (std::uint32_t c : kGroupColours)
            if (c == rgb && c != 0x000000)
                return true;
        return false;
    }
    PageRect Clip() const
    {
        PageRect r{-1e9, -1e9, 2e9, 2e9};
        for (const PageRect& c : clips)
            r = Meet(r, c);
        return r;
    }
    static PageRect BoundsOf(const std::vector<PagePoint>& points)
    {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const PagePoint& p : points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static PageRect Meet(const PageRect& a, const PageRect& b)
    {
        const double x0 = std::max(a.left, b.left), y0 = std::max(a.top, b.top);
        const double x1 = std::min(a.left + a.width, b.left + b.width);
        const double y1 = std::min(a.top + a.height, b.top + b.height);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool Meets(const PageRect& a, const PageRect& b)
    {
        const PageRect m = Meet(a, b);
        return m.width > 0.0 && m.height > 0.0;
    }
    static bool Within(const PageRect& a, const PageRect& b)
    {
        return a.left >= b.left && a.top >= b.top && a.left + a.width <= b.left + b.width &&
               a.top + a.height <= b.top + b.height;
    }
    static bool Inside(PagePoint p, const PageRect& r)
    {
        return p.x >= r.left && p.x <= r.left + r.width && p.y >= r.top && p.y <= r.top + r.height;
    }
    static bool Near(PagePoint p, const PageRect& r, double d)
    {
        if (!(r.width > 0.0 && r.height > 0.0))
            return false;
        const double dx = std::max({r.left - p.x, 0.0, p.x - r.left - r.width});
        const double dy = std::max({r.top - p.y, 0.0, p.y - r.top - r.height});
        return dx * dx + dy * dy < d * d;
    }
    // Whether the segment ab passes through r (Liang and Barsky's clip).
    static bool Crosses(PagePoint a, PagePoint b, const PageRect& r)
    {
        if (!(r.width > 0.0 && r.height > 0.0))
            return false;
        double t0 = 0.0, t1 = 1.0;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x - r.left, r.left + r.width - a.x, a.y - r.top,
                             r.top + r.height - a.y};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0)
                    return false;
            } else if (p[i] < 0.0) {
                t0 = std::max(t0, q[i] / p[i]);
            } else {
                t1 = std::min(t1, q[i] / p[i]);
            }
        }
        return t0 < t1;
    }
};

// The tables of the worked examples: assemblages of the ternary system
// with their Th, and a heating table of H2O-NaCl on both models.
PlotData Assemblages()
{
    PlotData data("assemblages.csv", "FIA");
    const struct {
        const char* group;
        double x, s, th;
    } rows[] = {
        {"Q1-A", 0.41, 20.06, 148.2}, {"Q1-A", 0.43, 19.9, 151.0}, {"Q1-A", 0.39, 20.3, 146.5},
        {"Q1-A", 0.42, 20.1, 153.4},  {"Q1-B", 0.22, 23.3, 199.0}, {"Q1-B", 0.21, 23.0, 212.0},
        {"Q1-B", 0.23, 23.5, 236.0},  {"Q2-A", 0.85, 12.5, 181.0}, {"Q2-A", 0.88, 12.1, 183.0},
        {"Q2-A", 0.82, 12.8, 185.0},  {"Q2-C", 0.12, 25.2, 311.0}, {"Q2-C", 0.12, 25.3, NAN},
    };
    for (const auto& r : rows)
        data.Add(r.x, r.s, 0.01, 0.15, r.group, r.th);
    return data;
}

// Points under today's places of the isotherms' labels and of the notes:
// along XNaCl 0.13 at every salinity, and the saltiest group at the
// lowest Th, the top left corner of the Th-salinity frame.
PlotData Crowded()
{
    PlotData data("crowded.csv", "FIA");
    for (int i = 0; i <= 40; ++i)
        data.Add(0.13, 2.0 + 0.6 * i, NAN, NAN, "column", 150.0 + i);
    for (int i = 0; i <= 10; ++i)
        data.Add(0.3 + 0.05 * i, 24.0 - 0.5 * i, NAN, NAN, "high", 101.0 + 2 * i);
    return data;
}

PlotData HeatingExample(HeatingModel model)
{
    PlotData data("heating-example.csv", "FIA");
    data.SetHeatingModel(model);
    const struct {
        const char* group;
        double salinity, th;
    } rows[] = {{"Q1-A", 7.9, 250.0}, {"Q1-A", 8.1, 252.4}, {"Q2-B", 20.6, 148.2},
                {"Q2-B", 21.0, 151.0}, {"Q3-C", 0.9, 362.5}, {"Q3-C", 0.7, 371.0},
                {"Q4-D", 13.9, 85.3}};
    for (const auto& r : rows) {
        if (model == HeatingModel::Driesner) {
            const quenwell::CurvedIsochore iso = quenwell::CurvedIsochoreOf(r.salinity, r.th);
            data.AddIsochore(r.salinity, r.th, iso.ph, iso.slope, r.group);
        } else {
            AddInclusion(data, r.salinity, r.th, r.group);
        }
    }
    data.SetTrapping(400.0, 1000.0);
    return data;
}

// No key, note or label covers a plotted point or curve, or another
// label, on any diagram of the worked examples and of points crowded
// where the labels would go.
TEST(Placement, KeysNotesAndLabelsLeaveTheDataClear)
{
    const struct {
        const char* name;
        PlotData data;
        std::vector<PlotType> types;
    } cases[] = {
        {"assemblages", Assemblages(),
         {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity}},
        {"crowded", Crowded(), {PlotType::SalinityXNaCl, PlotType::Ternary, PlotType::ThSalinity}},
        {"heating, Bodnar", HeatingExample(HeatingModel::Bodnar), {PlotType::Isochores}},
        {"heating, Driesner", HeatingExample(HeatingModel::Driesner), {PlotType::Isochores}},
    };
    for (const auto& c : cases)
        for (PlotType type : c.types)
            for (const double width : {kPageWidthPt, kMinScreenPageWidthPt}) {
                SCOPED_TRACE(testing::Message() << c.name << ", type " << static_cast<int>(type)
                                                << ", width " << width);
                PlacementCanvas canvas;
                DrawDiagram(canvas, c.data, type, PageOf(kDefaultPlotSize, width));
                ASSERT_FALSE(canvas.dots.empty());
                for (const std::string& overlap : canvas.Overlaps())
                    ADD_FAILURE() << overlap;
            }
}

// Given ranges, each axis runs over exactly its range, its ticks within
// it, and what falls outside is cut off at the frame: every point shown
// is a point within the ranges. An empty title leaves the line out, and a
// title replaces the file's name.
TEST(Placement, AxesRunOverTheGivenRangesAndCutOffTheRest)
{
    PlotData points = Crowded();
    const struct {
        PlotType type;
        const PlotData* data;
        AxisRange x, y;
        std::size_t inside;  // points within both ranges
    } cases[] = {
        {PlotType::SalinityXNaCl, &points, {0.2, 0.45}, {10.0, 30.0}, 4},
        {PlotType::ThSalinity, &points, {105.0, 160.0}, {5.0, 25.5}, 9 + 6},
    };
    PlotData heating = HeatingExample(HeatingModel::Bodnar);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PlotOptions options = OptionsOf(c.type);
        options.x = c.x;
        options.y = c.y;
        options.title = "";
        PlacementCanvas canvas;
        DrawDiagram(canvas, *c.data, options, PageOf(kDefaultPlotSize));
        std::size_t shown = 0;
        for (const PlacementCanvas::Piece& dot : canvas.dots) {
            const PageRect& clip = dot.clip;
            ASSERT_LT(clip.width, 1e6) << "a point drawn without a clip";
            shown += dot.a.x >= clip.left && dot.a.x <= clip.left + clip.width &&
                     dot.a.y >= clip.top && dot.a.y <= clip.top + clip.height;
        }
        EXPECT_EQ(shown, c.inside);
        for (const PlacementCanvas::Box& t : canvas.texts)
            EXPECT_GT(t.r.top, 12.0) << "a title line: " << t.text;
        for (const std::string& overlap : canvas.Overlaps())
            ADD_FAILURE() << overlap;
    }
    PlotOptions titled = OptionsOf(PlotType::Isochores);
    titled.title = "Quartz \xe2\x80\x93 vein 7\x01";
    titled.x = AxisRange{100.0, 450.0};
    titled.y = AxisRange{0.0, 3000.0};
    RecordingCanvas canvas;
    DrawDiagram(canvas, heating, titled, PageOf(kDefaultPlotSize));
    EXPECT_TRUE(canvas.Drew("Quartz \xe2\x80\x93 vein 7\xef\xbf\xbd"));
    EXPECT_FALSE(canvas.Drew("heating-example.csv"));
    EXPECT_TRUE(canvas.Drew("100") && canvas.Drew("400") && canvas.Drew("3000"));
    EXPECT_FALSE(canvas.Drew("500") || canvas.Drew("4000"));
    EXPECT_EQ(DocumentTitle(heating, titled), "Quartz \xe2\x80\x93 vein 7\xef\xbf\xbd");
}

}  // namespace
