// The diagrams' layouts on a canvas that records what it is asked to draw:
// the one text rule, the legend's limit, and when the points become one
// image layer. No Qt: these run in every tree.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagram/canvas.h"
#include "diagram/layout.h"
#include "diagram/text.h"

namespace {

using namespace quenwell::diagram;

// Keeps the texts drawn and counts the rest.
class RecordingCanvas final : public Canvas {
public:
    void Line(PagePoint, PagePoint, const Pen&) override {}
    void Polyline(const std::vector<PagePoint>&, const Pen&) override {}
    void Polygon(const std::vector<PagePoint>&, const std::optional<Brush>&,
                 const std::optional<Pen>&) override {}
    void Text(const TextItem& text) override
    {
        std::string s;
        for (const TextRun& run : text.runs)
            s += run.text;
        texts.push_back(s);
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

    std::vector<std::string> texts;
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
            DrawDiagram(canvas, data, type, PageHeightPt(size));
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
    DrawDiagram(canvas, Groups(24, 1), PlotType::SalinityXNaCl, PageHeightPt({1050, 1500}));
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
            DrawDiagram(canvas, data, type, PageHeightPt(kDefaultPlotSize));
            EXPECT_EQ(canvas.layers, n > 5000 ? 1u : 0u);
            EXPECT_EQ(canvas.markers + canvas.layerPoints, n);
            EXPECT_TRUE(canvas.Drew(": " + std::to_string(n) + " inclusions"));
        }
    }
}

}  // namespace
