// The parts the diagrams' layouts share: text placed by its box, the title
// line, the legend, the inclusions' points, and the curves of the ternary
// system that both the salinity-XNaCl and the ternary diagram draw. Internal
// to the layouts (layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/canvas.h"
#include "diagram/geometry.h"
#include "diagram/layout.h"
#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

// Text sizes in points, chosen for a figure printed 3.5 inches wide.
inline constexpr double kTitlePt = 8.0;
inline constexpr double kAxisTitlePt = 7.5;
inline constexpr double kTickPt = 7.0;
inline constexpr double kCurveLabelPt = 6.0;

/// How far below a frame's bottom edge its tick labels start: clear of
/// the lowest label of the upright axis.
inline constexpr double kTickGap = 4.3;

inline constexpr char kDegreesC[] = "\u00b0C";

/// The height of a line of text of `sizePt`.
double LineHeight(double sizePt);

/// Which side of a text's box its anchor point is on, up and down.
enum class Across { Top, Middle, Bottom };

/// A line of text placed by its box: `anchor` says where `at` is along the
/// line, `across` where it is across it. With `box` a white box is laid
/// under the text first. The text must be clean (CleanText).
struct Label {
    std::string text;
    double sizePt = kTickPt;
    Anchor anchor = Anchor::Start;
    Across across = Across::Middle;
    std::uint32_t rgb = 0x000000;
    bool bold = false;
    bool box = false;
};
void DrawLabel(Canvas& canvas, PagePoint at, const Label& label);

/// The same, turned so that it reads along (dirX, dirY) about `at`.
void DrawTurnedLabel(Canvas& canvas, PagePoint at, double dirX, double dirY, const Label& label);

/// The box a label covers when drawn at `at` (its white box, when it has
/// one), level or turned.
PageRect LabelBox(PagePoint at, const Label& label, double dirX = 1.0, double dirY = 0.0);

/// Whether two rectangles share more than an edge, and whether `inner`
/// lies within `outer`.
bool Overlap(const PageRect& a, const PageRect& b);
bool Within(const PageRect& inner, const PageRect& outer);

/// What a diagram has put where on its page, in cells of half a point: its
/// data (markers, bars, curves) and the words already placed. A key, a
/// note or a label goes to the first of its candidate places that covers
/// none of it, so that no word hides a point or another word. A mark is
/// kept only within the clip, as the canvas shows it.
class Occupancy {
public:
    explicit Occupancy(const Page& page);
    void SetClip(const PageRect& clip) { clip_ = clip; }
    void ClearClip() { clip_ = {0.0, 0.0, width_, height_}; }
    void MarkPoint(PagePoint at, double radius);
    void MarkSegment(PagePoint a, PagePoint b, double halfWidth = 0.5);
    void MarkPath(const std::vector<PagePoint>& path, double halfWidth = 0.5);
    void MarkRect(const PageRect& r);
    bool Free(const PageRect& r) const;
    /// The index of the first free candidate, marked as taken; none free:
    /// nothing is marked.
    std::optional<std::size_t> Take(const std::vector<PageRect>& candidates);

private:
    void MarkCells(double x0, double y0, double x1, double y1);
    double width_, height_;
    int cols_, rows_;
    PageRect clip_;
    std::vector<bool> taken_;
};

/// The box a line of text covers on the page.
PageRect TextBox(const TextItem& text);

/// A canvas that draws on another and marks the box of every text it is
/// given in an Occupancy, so that what is placed later keeps clear of it.
class MarkingCanvas final : public Canvas {
public:
    MarkingCanvas(Canvas& inner, Occupancy& occupancy) : inner_(inner), occupancy_(occupancy) {}
    void Line(PagePoint a, PagePoint b, const Pen& pen) override { inner_.Line(a, b, pen); }
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override
    {
        inner_.Polyline(points, pen);
    }
    void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                 const std::optional<Pen>& outline) override
    {
        inner_.Polygon(points, fill, outline);
    }
    void Text(const TextItem& text) override;
    void Marker(PagePoint at, std::size_t group) override { inner_.Marker(at, group); }
    void PushClip(const PageRect& area) override { inner_.PushClip(area); }
    void PopClip() override { inner_.PopClip(); }
    void PointLayer(const PageRect& area, const PointSource& source) override
    {
        inner_.PointLayer(area, source);
    }

private:
    Canvas& inner_;
    Occupancy& occupancy_;
};

/// A label placed at the first of `candidates` whose box is free in every
/// one of `checks` (the box then marked taken in all), drawn level; returns
/// false and draws nothing when none is free.
bool PlaceLabel(Canvas& canvas, const std::vector<Occupancy*>& checks,
                const std::vector<PagePoint>& candidates, const Label& label,
                const PageRect* within = nullptr);

/// "X" with "NaCl" as a subscript, then `rest`, centred on `at`
/// horizontally with its top at at.y.
void DrawXNaClTitle(Canvas& canvas, PagePoint at, double sizePt, const std::string& rest);

/// The corners of a rectangle, clockwise from its top left.
std::vector<PagePoint> Corners(const PageRect& r);

/// A rectangle grown by `d` on every side.
PageRect Grown(const PageRect& r, double d);

/// The title line: the input's file name, then how many inclusions it
/// holds and how many are not drawn; or the title the options give, or
/// none when that is empty.
void DrawTitleLine(Canvas& canvas, const PlotData& data, const PlotOptions& options,
                   double pageWidth);

/// The legend of the groups, laid out before it is placed: at most
/// kLegendGroups groups, and no more than fit in its height; those left
/// out are counted in a last line "+ N more".
inline constexpr std::size_t kLegendGroups = 24;
struct Legend {
    std::string title;
    std::vector<std::string> entries;
    std::string more;
    double row = 0.0;
    double width = 0.0, height = 0.0;
};
Legend MakeLegend(const PlotData& data, double maxHeight);
void DrawLegend(Canvas& canvas, const Legend& legend, PagePoint topLeft);

/// The frame of a diagram with a value axis on each of two sides (Th-salinity,
/// the isochores): room on the left for the widest tick label of the vertical
/// axis and its title, and on the right for the groups' legend, when the data
/// has groups. The sides are kept as computed, so that every layout places
/// its axes and labels on the same numbers.
struct AxesFrame {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double widestTick = 0.0;  ///< the width of the widest tick label, for the axis title
    double pageWidth = 0.0;
    PageRect rect{};
    std::optional<Legend> legend;
};
AxesFrame FitAxesFrame(const PlotData& data, const Page& page, const std::string& widestTick);
/// Draws an AxesFrame's legend in its place, beside the frame (nothing when
/// the data has no groups).
void DrawFrameLegend(Canvas& canvas, const AxesFrame& frame);

/// Where one inclusion is drawn: its marker and up to two error bars. A
/// point with no place in the diagram is not shown.
struct PointShape {
    bool shown = false;
    PagePoint marker{};
    std::array<std::array<PagePoint, 2>, 2> bars{};
    std::size_t barCount = 0;
};
using ShapeOf = std::function<PointShape(const PlotPoint&)>;

/// Up to this many shown points, each is a shape of its own in the file
/// (an SVG element, a PDF path), which a reader can pick out and restyle;
/// beyond it they go into one image layer over `area`.
inline constexpr std::size_t kVectorPointLimit = 5000;
void DrawPoints(Canvas& canvas, const PlotData& data, const ShapeOf& shapeOf, const PageRect& area);
/// Marks where DrawPoints draws, within `area`.
void MarkPoints(Occupancy& occupancy, const PlotData& data, const ShapeOf& shapeOf,
                const PageRect& area);

/// The shape of a point on the XNaCl and salinity axes: every point is
/// shown, with bars on both.
ShapeOf XNaClSalinityShapes(const Projection& projection);

/// A polyline of data points on the page.
std::vector<PagePoint> PathThrough(const Projection& projection, const std::vector<DataPoint>& points);

/// The point of a polyline at a given XNaCl, for placing a label on a curve.
DataPoint PointAtX(const std::vector<DataPoint>& curve, double x);

/// Moves label centres (sorted from top to bottom) apart so that neighbours
/// are at least `gap` apart and none is below `lowest`.
void SpreadLabels(std::vector<double>& y, double gap, double lowest);

/// Where the isotherms are labelled: in one column (salinity-XNaCl), or a
/// third of the way along each (the ternary corner, which narrows upwards).
enum class LabelPlace { Column, AlongSpan };

/// `area` in grey outside the equations' range, the range in white within
/// a dashed border.
void DrawOutsideRange(Canvas& canvas, const Projection& projection,
                      const std::vector<PagePoint>& area);
/// The isotherms, each labelled at the first of its places that covers
/// no data or word in `occupancy` (left out when none is free); their
/// lines are marked in `lines`.
void DrawIsotherms(Canvas& canvas, const Projection& projection, LabelPlace place,
                   const PageRect& within, Occupancy& occupancy, Occupancy& lines);
/// The cotectic, labelled along the curve at the first of `labelX` that is
/// free in `occupancy`, on its outer side; its line is marked in `lines`.
void DrawCotectic(Canvas& canvas, const Projection& projection, const std::vector<double>& labelX,
                  bool labelAbove, const std::string& label, const PageRect& within,
                  Occupancy& occupancy, Occupancy& lines);

// The diagrams, one file each. Each draws on a canvas that marks its
// texts in `taken` (MarkingCanvas), which already holds the title line;
// the layout marks its data there before it places its words.
void DrawSalinityXNaCl(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken);
void DrawTernary(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken);
void DrawThSalinity(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken);
void DrawIsochores(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page,
                       Occupancy& taken);

}  // namespace quenwell::diagram
