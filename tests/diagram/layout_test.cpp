// The diagrams' layouts on a canvas that records what it is asked to draw:
// the one text rule, the legend's limit, and when the points become one
// image layer. No Qt: these run in every tree.
#include <array>
#include <cmath>
#include <cstddef>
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
        EXPECT_TRUE(canvas.Drew("L+H path from (Th, P at Th) to Tm-halite"));
    }
    PlotData plain("in.csv");
    plain.SetHeatingModel(HeatingModel::Driesner);
    const quenwell::CurvedIsochore iso = quenwell::CurvedIsochoreOf(10.0, 300.0);
    plain.AddIsochore(10.0, 300.0, iso.ph, iso.slope);
    EXPECT_TRUE(LiquidHalitePath(plain.isochores()[0], HeatingModel::Driesner).empty());
    RecordingCanvas canvas;
    DrawDiagram(canvas, plain, PlotType::Isochores, PageOf(kDefaultPlotSize));
    EXPECT_TRUE(canvas.dashedPaths.empty());
    EXPECT_FALSE(canvas.Drew("L+H path from (Th, P at Th) to Tm-halite"));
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

}  // namespace
