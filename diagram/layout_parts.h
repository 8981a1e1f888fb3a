// The parts the diagrams' layouts share: text placed by its box, the title
// line, the legend, the inclusions' points, and the curves of the ternary
// system that both the salinity-XNaCl and the ternary diagram draw. Internal
// to the layouts (layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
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

/// "X" with "NaCl" as a subscript, then `rest`, centred on `at`
/// horizontally with its top at at.y.
void DrawXNaClTitle(Canvas& canvas, PagePoint at, double sizePt, const std::string& rest);

/// The corners of a rectangle, clockwise from its top left.
std::vector<PagePoint> Corners(const PageRect& r);

/// A rectangle grown by `d` on every side.
PageRect Grown(const PageRect& r, double d);

/// The title line: the input's file name, then how many inclusions it
/// holds and how many are not drawn.
void DrawTitleLine(Canvas& canvas, const PlotData& data, PlotType type, double pageWidth);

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
void DrawIsotherms(Canvas& canvas, const Projection& projection, LabelPlace place);
/// The cotectic, labelled along the curve at `labelX`, on its outer side.
void DrawCotectic(Canvas& canvas, const Projection& projection, double labelX, bool labelAbove,
                  const std::string& label);

// The diagrams, one file each.
void DrawSalinityXNaCl(Canvas& canvas, const PlotData& data, const Page& page);
void DrawTernary(Canvas& canvas, const PlotData& data, const Page& page);
void DrawThSalinity(Canvas& canvas, const PlotData& data, const Page& page);
void DrawIsochores(Canvas& canvas, const PlotData& data, const Page& page);

}  // namespace quenwell::diagram
