/*
 * Supplies the steps the diagrams share: placing text, a map of the page's taken cells, the title
 * line, legend, points, curves and the frame of the axes. What a label must avoid is marked in an
 * Occupancy beforehand; the label functions then try their candidate places in order, draw at the
 * first free one and mark it. Points are drawn and marked through the same FeedPoints, so the
 * marks follow the drawing. Coordinates are page points, with y growing downwards.
 */
#include "diagram/layout_parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "diagram/layout.h"
#include "diagram/marker.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {

double LineHeight(double sizePt) { return (kAscentEm + kDescentEm) * sizePt; }

namespace {

// How far the baseline lies below the anchor point.
double BaselineDrop(Across across, double sizePt)
{
    // Text reaches from the ascent above its baseline to the descent below it, so a Bottom anchor
    // puts the baseline above the anchor, hence the minus sign. For Middle, half the difference of
    // the two centres that span on the anchor.
    switch (across) {
    case Across::Top: return kAscentEm * sizePt;
    case Across::Bottom: return -kDescentEm * sizePt;
    case Across::Middle: break;
    }
    return (kAscentEm - kDescentEm) / 2.0 * sizePt;
}

// `at` must already be on the baseline: label.across is not applied here, so callers add
// BaselineDrop first.
TextItem ItemOf(PagePoint at, const Label& label)
{
    TextItem item;
    item.at = at;
    item.runs = {{label.text, false}};
    item.sizePt = label.sizePt;
    item.anchor = label.anchor;
    item.bold = label.bold;
    item.rgb = label.rgb;
    return item;
}

}  // namespace

void DrawLabel(Canvas& canvas, PagePoint at, const Label& label)
{
    const double baseline = at.y + BaselineDrop(label.across, label.sizePt);
    if (label.box) {
        const double w = TextWidth(label.text, label.sizePt, label.bold);
        const double left = label.anchor == Anchor::Start    ? at.x
                            : label.anchor == Anchor::Middle ? at.x - w / 2.0
                                                             : at.x - w;
        const double top = baseline - kAscentEm * label.sizePt;
        // Painted before the text, which it would otherwise cover. The margins, 0.8 at the sides
        // and 0.2 above and below, are those of LabelBox; change both together, or the area tested
        // and taken differs from the area painted.
        canvas.Polygon(Corners({left - 0.8, top - 0.2, w + 1.6, LineHeight(label.sizePt) + 0.4}),
                       Brush{}, std::nullopt);
    }
    canvas.Text(ItemOf({at.x, baseline}, label));
}

// (dirX, dirY) must have length 1, since the drop is multiplied by it. A label.box is not painted
// here.
void DrawTurnedLabel(Canvas& canvas, PagePoint at, double dirX, double dirY, const Label& label)
{
    // Across the turned line, "down" is (-dirY, dirX).
    const double drop = BaselineDrop(label.across, label.sizePt);
    TextItem item = ItemOf({at.x - dirY * drop, at.y + dirX * drop}, label);
    item.dirX = dirX;
    item.dirY = dirY;
    canvas.Text(item);
}

void DrawXNaClTitle(Canvas& canvas, PagePoint at, double sizePt, const std::string& rest)
{
    TextItem item;
    // `at` is the top middle of the title. The item is built by hand because ItemOf makes a single
    // run, and the subscript needs a run of its own.
    item.at = {at.x, at.y + kAscentEm * sizePt};
    item.runs = {{"X", false}, {"NaCl", true}, {rest, false}};
    item.sizePt = sizePt;
    item.anchor = Anchor::Middle;
    canvas.Text(item);
}

// Gives the upright rectangle around the label's four corners after turning. With direction (0,
// -1), an unboxed label 20 pt wide, anchored Middle, gets a box 20 pt high and one LineHeight
// wide. A slanted label gets a box larger than its text. The direction must have length 1.
PageRect LabelBox(PagePoint at, const Label& label, double dirX, double dirY)
{
    const double w = TextWidth(label.text, label.sizePt, label.bold);
    const double pad = label.box ? 0.8 : 0.0, padAcross = label.box ? 0.2 : 0.0;
    const double start = label.anchor == Anchor::Start    ? 0.0
                         : label.anchor == Anchor::Middle ? -w / 2.0
                                                          : -w;
    // Across the line, down from the anchor to the baseline, then the
    // ascent above it and the descent below.
    const double drop = BaselineDrop(label.across, label.sizePt);
    const double up = drop - kAscentEm * label.sizePt - padAcross;
    const double down = drop + kDescentEm * label.sizePt + padAcross;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double along : {start - pad, start + w + pad})
        for (double across : {up, down}) {
            const double x = at.x + along * dirX - across * dirY;
            const double y = at.y + along * dirY + across * dirX;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const PageRect& a, const PageRect& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return std::min(a.left + a.width, b.left + b.width) > std::max(a.left, b.left) &&
           std::min(a.top + a.height, b.top + b.height) > std::max(a.top, b.top);
}

bool Within(const PageRect& inner, const PageRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

namespace {

// Side of an occupancy cell. A page 252 pt wide gets 504 cells across and one more for its right
// edge.
constexpr double kCellPt = 0.5;

}  // namespace

// The extra column and row give a coordinate exactly on the right or bottom edge a cell of its
// own. taken_ is sized from cols_ and rows_, so the class must declare those two before it.
Occupancy::Occupancy(const Page& page)
    : width_(page.width),
      height_(page.height),
      cols_(static_cast<int>(std::ceil(page.width / kCellPt)) + 1),
      rows_(static_cast<int>(std::ceil(page.height / kCellPt)) + 1),
      clip_{0.0, 0.0, page.width, page.height},
      taken_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), false)
{
}

// Marks the cells that the rectangle touches, even in part, after cutting it to the clip and the
// page. From x 1.2 to 2.0 that is columns 2 to 4.
void Occupancy::MarkCells(double x0, double y0, double x1, double y1)
{
    x0 = std::max({x0, clip_.left, 0.0});
    y0 = std::max({y0, clip_.top, 0.0});
    x1 = std::min({x1, clip_.left + clip_.width, width_});
    y1 = std::min({y1, clip_.top + clip_.height, height_});
    // Written as a negation so that a NaN coordinate returns here too, before the casts to int,
    // which have no defined result for NaN.
    if (!(x0 <= x1 && y0 <= y1))
        return;
    const int c0 = static_cast<int>(x0 / kCellPt), c1 = static_cast<int>(x1 / kCellPt);
    const int r0 = static_cast<int>(y0 / kCellPt), r1 = static_cast<int>(y1 / kCellPt);
    for (int r = r0; r <= r1 && r < rows_; ++r)
        for (int c = c0; c <= c1 && c < cols_; ++c)
            taken_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
                   static_cast<std::size_t>(c)] = true;
}

// Marks a square with sides of twice the radius, not a disc. A point without finite coordinates
// marks nothing.
void Occupancy::MarkPoint(PagePoint at, double radius)
{
    if (std::isfinite(at.x) && std::isfinite(at.y))
        MarkCells(at.x - radius, at.y - radius, at.x + radius, at.y + radius);
}

void Occupancy::MarkSegment(PagePoint a, PagePoint b, double halfWidth)
{
    // An infinite or NaN end would spoil the clip's divisions and the step count below.
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
        return;
    // Only the part within the clip and the page (Liang and Barsky's
    // clip), in pieces no longer than a quarter of a cell.
    const double x0 = std::max({clip_.left, 0.0}) - halfWidth;
    // The window is wider than the clip by halfWidth, so a line running just outside still marks
    // the cells its width reaches; MarkCells cuts off the rest. Clipping first also keeps the
    // number of steps bounded when an end lies far off the page.
    const double y0 = std::max({clip_.top, 0.0}) - halfWidth;
    const double x1 = std::min(clip_.left + clip_.width, width_) + halfWidth;
    const double y1 = std::min(clip_.top + clip_.height, height_) + halfWidth;
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    // One entry each for the left, right, top and bottom edges: p is the movement towards the
    // edge, q the distance of `a` inside it. From x -50 to 150 over a window from 0 to 100, the
    // left edge gives t0 = -50 / -200 = 0.25 and the right edge t1 = 150 / 200 = 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it, and
        // there is nothing to divide by.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return;
        } else if (p[i] < 0.0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    if (t0 > t1)
        return;
    const PagePoint from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // At least one step, so that a segment of no length still marks its place and the division by
    // `steps` is defined. A length of 10 pt takes 80 steps of 0.125 pt.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCellPt / 4.0))));
    for (int i = 0; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        const double x = from.x + f * (to.x - from.x), y = from.y + f * (to.y - from.y);
        MarkCells(x - halfWidth, y - halfWidth, x + halfWidth, y + halfWidth);
    }
}

void Occupancy::MarkPath(const std::vector<PagePoint>& path, double halfWidth)
{
    // Starting at 1 lets an empty path or a single point pass without marking anything.
    for (std::size_t i = 1; i < path.size(); ++i)
        MarkSegment(path[i - 1], path[i], halfWidth);
}

void Occupancy::MarkRect(const PageRect& r)
{
    MarkCells(r.left, r.top, r.left + r.width, r.top + r.height);
}

// A rectangle that leaves the page, or has a NaN, is not free. The test is by whole cells, so one
// that only shares a cell with a mark is refused although the shapes may not touch. The clip plays
// no part.
bool Occupancy::Free(const PageRect& r) const
{
    if (!(r.left >= 0.0 && r.top >= 0.0 && r.left + r.width <= width_ &&
          r.top + r.height <= height_))
        return false;
    const int c0 = static_cast<int>(r.left / kCellPt);
    const int c1 = static_cast<int>((r.left + r.width) / kCellPt);
    const int r0 = static_cast<int>(r.top / kCellPt);
    const int r1 = static_cast<int>((r.top + r.height) / kCellPt);
    for (int row = r0; row <= r1 && row < rows_; ++row)
        for (int c = c0; c <= c1 && c < cols_; ++c)
            if (taken_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
                       static_cast<std::size_t>(c)])
                return false;
    return true;
}

// The order of the candidates is their order of preference; the index of the one taken is
// returned.
std::optional<std::size_t> Occupancy::Take(const std::vector<PageRect>& candidates)
{
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (Free(candidates[i])) {
            const PageRect keep = clip_;
            // The clip is lifted while marking, so that the whole rectangle is taken even where it
            // lies outside the current clip; otherwise a later label could be put over that part.
            clip_ = {0.0, 0.0, width_, height_};
            MarkRect(candidates[i]);
            clip_ = keep;
            return i;
        }
    return std::nullopt;
}

// Unlike a Label's anchor, text.at lies on the baseline. The room for a subscript's drop is added
// below whether or not a run is a subscript, so the box of plain text is a little deeper than its
// letters.
PageRect TextBox(const TextItem& text)
{
    double width = 0.0;
    for (const TextRun& run : text.runs)
        width += TextWidth(run.text, run.subscript ? kSubscriptScale * text.sizePt : text.sizePt,
                           text.bold);
    const double start = text.anchor == Anchor::Start    ? 0.0
                         : text.anchor == Anchor::Middle ? -width / 2.0
                                                         : -width;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double along : {start, start + width})
        for (double down : {-kAscentEm * text.sizePt, (kDescentEm + kSubscriptDropEm) * text.sizePt}) {
            const double x = text.at.x + along * text.dirX - down * text.dirY;
            const double y = text.at.y + along * text.dirY + down * text.dirX;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

void MarkingCanvas::Text(const TextItem& text)
{
    occupancy_.MarkRect(TextBox(text));
    inner_.Text(text);
}

// A candidate must be free in each of `checks`. When none is, nothing is drawn or marked and the
// caller gets false, so it can try other places.
bool PlaceLabel(Canvas& canvas, const std::vector<Occupancy*>& checks,
                const std::vector<PagePoint>& candidates, const Label& label, const PageRect* within)
{
    for (const PagePoint& at : candidates) {
        const PageRect box = LabelBox(at, label);
        if (within && !Within(box, *within))
            continue;
        bool free = true;
        for (const Occupancy* o : checks)
            free = free && o->Free(box);
        if (!free)
            continue;
        // Taken before drawing: on a MarkingCanvas over the same occupancy, DrawLabel would mark
        // the text first, and Take would then find the box occupied and leave its margins
        // unmarked.
        for (Occupancy* o : checks)
            o->Take({box});
        DrawLabel(canvas, at, label);
        return true;
    }
    return false;
}

// In order around the rectangle from the top left, as a polygon needs them.
std::vector<PagePoint> Corners(const PageRect& r)
{
    return {{r.left, r.top},
            {r.left + r.width, r.top},
            {r.left + r.width, r.top + r.height},
            {r.left, r.top + r.height}};
}

PageRect Grown(const PageRect& r, double d)
{
    return {r.left - d, r.top - d, r.width + 2 * d, r.height + 2 * d};
}

// On the Th-salinity diagram a computed inclusion without a Th is not drawn
// either, so the title counts both as not plotted; on the isochore diagram
// the inclusions drawn are those with an isochore.
void DrawTitleLine(Canvas& canvas, const PlotData& data, const PlotOptions& options,
                   double pageWidth)
{
    // A given title replaces the name and the counts. One that is blank after cleaning leaves the
    // line empty, while DocumentTitle falls back to the input's name.
    if (options.title) {
        const std::string title =
            ElideRight(CleanText(*options.title), pageWidth - 12.0, kTitlePt, true);
        if (!title.empty())
            DrawLabel(canvas, {pageWidth / 2.0, 3.0},
                      {title, kTitlePt, Anchor::Middle, Across::Top, 0x000000, true});
        return;
    }
    const PlotType type = options.type;
    std::string name = CleanText(data.inputName());
    if (name.empty() || name == "-")
        name = "standard input";
    else
        name = name.substr(name.rfind('/') + 1);
    std::size_t n = data.points().size();
    std::size_t missing = data.notPlotted();
    if (type == PlotType::ThSalinity) {
        n = 0;
        for (const GroupExtent& e : data.extents())
            n += e.count;
        // With 10 points, 8 of them counted in the extents, and 1 row not plotted, the line reads
        // "8 inclusions, 3 not plotted": 1 + (10 - 8).
        missing += data.points().size() - n;
    } else if (type == PlotType::Isochores) {
        n = data.isochores().size();
    }
    const bool plotted = type == PlotType::ThSalinity || type == PlotType::Isochores;
    std::string counts = ": " + std::to_string(n) + (n == 1 ? " inclusion" : " inclusions");
    if (missing > 0)
        counts += ", " + std::to_string(missing) +
                  (plotted ? " not plotted" : " not computed");

    // Leaves 6 pt at either side. On a page of 252 pt, counts 90 pt wide leave the name at most
    // 150 pt.
    const double room = pageWidth - 12.0;
    const double countsWidth = TextWidth(counts, kTitlePt);
    // The name gives way to the counts: the line stays within the page.
    name = ElideMiddle(name, std::max(room - countsWidth, 0.0), kTitlePt, true);
    const double nameWidth = TextWidth(name, kTitlePt, true);
    // The name is bold and the counts are not, so they are two labels, set end to end and centred
    // as one line.
    const double left = (pageWidth - nameWidth - countsWidth) / 2.0;
    DrawLabel(canvas, {left, 3.0}, {name, kTitlePt, Anchor::Start, Across::Top, 0x000000, true});
    DrawLabel(canvas, {left + nameWidth, 3.0}, {counts, kTitlePt, Anchor::Start, Across::Top});
}

namespace {

constexpr double kLegendPad = 2.5;
// From the left of an entry to its text: the marker's width, 0.5 pt before it and 2.5 pt after.
constexpr double kLegendSwatch = 2 * kMarkerRadius + 3.0;

}  // namespace

// Measures the legend without drawing it, so that a frame can be fitted beside it first;
// DrawLegend relies on the row height and the entries found here.
Legend MakeLegend(const PlotData& data, double maxHeight)
{
    Legend legend;
    legend.row = LineHeight(kTickPt) + 0.6;
    const std::vector<std::string>& groups = data.groups();
    // Rows for the groups under the title, one of them kept for "+ N more"
    // when not all fit.
    const auto fit = static_cast<std::size_t>(
        std::max(2.0, std::floor((maxHeight - 2 * kLegendPad) / legend.row) - 1.0));
    std::size_t shown = groups.size();
    // If ten rows fit, `fit` is 9 under the title; 12 groups then show 8 and "+ 4 more", unless
    // kLegendGroups is lower. `fit` is at least 2, so fit - 1 cannot drop to 0 and one group is
    // shown even when maxHeight is very small.
    if (shown > std::min(fit, kLegendGroups)) {
        shown = std::min(fit - 1, kLegendGroups);
        legend.more = "+ " + std::to_string(groups.size() - shown) + " more";
    }
    legend.title = ElideRight(CleanText(data.groupColumn()), 70.0, kTickPt, true);
    double width = TextWidth(legend.title, kTickPt, true);
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string g = CleanText(groups[i]);
        legend.entries.push_back(ElideRight(g.empty() ? "(empty)" : g, 60.0, kTickPt));
        // Only the entries have a marker before them, so the swatch counts towards their width but
        // not towards that of the title or the "more" line.
        width = std::max(width, kLegendSwatch + TextWidth(legend.entries.back(), kTickPt));
    }
    width = std::max(width, TextWidth(legend.more, kTickPt));
    const std::size_t lines = 1 + shown + (legend.more.empty() ? 0 : 1);
    legend.width = width + 2 * kLegendPad;
    legend.height = legend.row * static_cast<double>(lines) + 2 * kLegendPad;
    return legend;
}

void DrawLegend(Canvas& canvas, const Legend& legend, PagePoint topLeft)
{
    canvas.Polygon(Corners({topLeft.x, topLeft.y, legend.width, legend.height}), Brush{},
                   Pen{kBorderColour, 0.4});
    // The middle of the current row; it moves down one row before each further line.
    double y = topLeft.y + kLegendPad + legend.row / 2.0;
    const double x = topLeft.x + kLegendPad;
    DrawLabel(canvas, {x, y}, {legend.title, kTickPt, Anchor::Start, Across::Middle, 0x000000, true});
    for (std::size_t i = 0; i < legend.entries.size(); ++i) {
        y += legend.row;
        // The entry's index serves as its group number, which holds because MakeLegend lists the
        // groups from the first on without gaps.
        canvas.Marker({x + kMarkerRadius + 0.5, y}, i);
        DrawLabel(canvas, {x + kLegendSwatch, y}, {legend.entries[i], kTickPt});
    }
    if (!legend.more.empty()) {
        y += legend.row;
        DrawLabel(canvas, {x, y}, {legend.more, kTickPt, Anchor::Start, Across::Middle, kLabelColour});
    }
}

namespace {

// Feeds the shown points to a sink: every bar first, then every marker, so
// that no bar crosses another point's marker.
void FeedPoints(PointSink& sink, const PlotData& data, const ShapeOf& shapeOf)
{
    // shapeOf is called again in the second pass, so it must give the same shape for the same
    // point each time.
    for (const PlotPoint& p : data.points()) {
        const PointShape shape = shapeOf(p);
        if (!shape.shown)
            continue;
        for (std::size_t b = 0; b < shape.barCount; ++b)
            sink.Bar(shape.bars[b][0], shape.bars[b][1], p.group);
    }
    for (const PlotPoint& p : data.points()) {
        const PointShape shape = shapeOf(p);
        if (shape.shown)
            sink.Marker(shape.marker, p.group);
    }
}

// Each point a shape of its own on the canvas.
class VectorPoints final : public PointSink {
public:
    explicit VectorPoints(Canvas& canvas) : canvas_(canvas) {}
    void Bar(PagePoint a, PagePoint b, std::size_t group) override
    {
        canvas_.Line(a, b, Pen{GroupColour(group), 0.5});
    }
    void Marker(PagePoint at, std::size_t group) override { canvas_.Marker(at, group); }

private:
    Canvas& canvas_;
};

}  // namespace

void DrawPoints(Canvas& canvas, const PlotData& data, const ShapeOf& shapeOf, const PageRect& area)
{
    // Counts the points shown, not those in the data. Up to and including the limit each is a
    // shape of its own; above it they go to the canvas as one layer.
    std::size_t shown = 0;
    for (const PlotPoint& p : data.points())
        shown += shapeOf(p).shown ? 1 : 0;
    if (shown > kVectorPointLimit) {
        canvas.PointLayer(area, [&](PointSink& sink) { FeedPoints(sink, data, shapeOf); });
        return;
    }
    VectorPoints vector(canvas);
    FeedPoints(vector, data, shapeOf);
}

namespace {

// Marks in the occupancy what VectorPoints would draw. A bar is marked 0.3 pt to either side,
// slightly more than half its 0.5 pt pen.
class MarkingSink final : public PointSink {
public:
    explicit MarkingSink(Occupancy& occupancy) : occupancy_(occupancy) {}
    void Bar(PagePoint a, PagePoint b, std::size_t) override { occupancy_.MarkSegment(a, b, 0.3); }
    void Marker(PagePoint at, std::size_t) override
    {
        occupancy_.MarkPoint(at, kMarkerRadius * 1.25 + kMarkerEdge);
    }

private:
    Occupancy& occupancy_;
};

}  // namespace

void MarkPoints(Occupancy& occupancy, const PlotData& data, const ShapeOf& shapeOf,
                const PageRect& area)
{
    // Points or bar parts outside `area` take no room. The clip must be cleared afterwards, or
    // later marks elsewhere on the page would be lost.
    occupancy.SetClip(area);
    MarkingSink sink(occupancy);
    FeedPoints(sink, data, shapeOf);
    occupancy.ClearClip();
}

// The returned function keeps a reference to `projection`, which must outlive it.
ShapeOf XNaClSalinityShapes(const Projection& projection)
{
    return [&projection](const PlotPoint& p) {
        PointShape shape;
        shape.shown = true;
        shape.marker = projection.Map({p.xNaCl, p.salinity});
        // A missing (NaN) or zero deviation gives no bar. Bars are filled from index 0, so a point
        // with only a salinity deviation has it in bars[0] and a barCount of 1. An XNaCl of 0.30
        // with a deviation of 0.05 gets a bar from 0.25 to 0.35.
        if (std::isfinite(p.xNaClSd) && p.xNaClSd > 0.0)
            shape.bars[shape.barCount++] = {projection.Map({p.xNaCl - p.xNaClSd, p.salinity}),
                                            projection.Map({p.xNaCl + p.xNaClSd, p.salinity})};
        if (std::isfinite(p.salinitySd) && p.salinitySd > 0.0)
            shape.bars[shape.barCount++] = {projection.Map({p.xNaCl, p.salinity - p.salinitySd}),
                                            projection.Map({p.xNaCl, p.salinity + p.salinitySd})};
        return shape;
    };
}

std::vector<PagePoint> PathThrough(const Projection& projection, const std::vector<DataPoint>& points)
{
    std::vector<PagePoint> path;
    path.reserve(points.size());
    for (const DataPoint& p : points)
        path.push_back(projection.Map(p));
    return path;
}

// Interpolates linearly on a curve ordered by rising XNaCl: between (0.2, 10) and (0.4, 20), x =
// 0.25 gives a salinity of 12.5. An x beyond either end gets the curve's last point, and an empty
// curve gives salinity 0.
DataPoint PointAtX(const std::vector<DataPoint>& curve, double x)
{
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const DataPoint& a = curve[i - 1];
        const DataPoint& b = curve[i];
        // The last condition skips pieces without width, which would divide by zero.
        if (x >= a.xNaCl && x <= b.xNaCl && b.xNaCl > a.xNaCl) {
            const double f = (x - a.xNaCl) / (b.xNaCl - a.xNaCl);
            return {x, a.salinity + f * (b.salinity - a.salinity)};
        }
    }
    return curve.empty() ? DataPoint{x, 0.0} : curve.back();
}

// Expects y in rising order. First each label is pushed down to keep the gap; if the last then
// passes `lowest`, it is set there and those above are pushed up. With gap 8 and lowest 24, {10,
// 12, 14} becomes {10, 18, 26}, then {8, 16, 24}. There is no limit at the top.
void SpreadLabels(std::vector<double>& y, double gap, double lowest)
{
    for (std::size_t i = 1; i < y.size(); ++i)
        y[i] = std::max(y[i], y[i - 1] + gap);
    if (!y.empty() && y.back() > lowest) {
        y.back() = lowest;
        for (std::size_t i = y.size() - 1; i-- > 0;)
            y[i] = std::min(y[i], y[i + 1] - gap);
    }
}

void DrawOutsideRange(Canvas& canvas, const Projection& projection, const std::vector<PagePoint>& area)
{
    // The shade covers the whole of `area`, and the range is then filled over it, so this order
    // matters. Curves and points must be drawn after this call, or the fills would cover them.
    canvas.Polygon(area, Brush{kOutsideColour}, std::nullopt);
    canvas.Polygon(PathThrough(projection, RangeBorder()), Brush{},
                   Pen{kBorderColour, 0.6, true});
}

namespace {

// The isotherms' labels on the salinity-XNaCl diagram: in one column,
// inside every isotherm's XNaCl range (the -35 isotherm ends at XNaCl 0.21)
// and clear of the left axis.
constexpr double kIsothermLabelX = 0.13;

}  // namespace

void DrawIsotherms(Canvas& canvas, const Projection& projection, LabelPlace place,
                   const PageRect& within, Occupancy& occupancy, Occupancy& lines)
{
    const std::vector<Isotherm> isotherms = TernaryIsotherms();
    // The isotherms are marked in `lines`, while their labels are tested against `occupancy`: a
    // label centred on its own isotherm could not be free if that line counted.
    for (const Isotherm& iso : isotherms) {
        const std::vector<PagePoint> path = PathThrough(projection, iso.points);
        canvas.Polyline(path, Pen{kIsothermColour, 0.5});
        lines.MarkPath(path);
    }
    // The shortest isotherms first (the coldest), which have the fewest
    // places along them.
    for (auto it = isotherms.rbegin(); it != isotherms.rend(); ++it) {
        const Isotherm& iso = *it;
        // The first place is the one of a diagram without points; the
        // others move along the isotherm, out from it by turns.
        const double x0 = iso.points.front().xNaCl, x1 = iso.points.back().xNaCl;
        std::vector<double> xs;
        if (place == LabelPlace::Column) {
            for (int step = 0; step <= 80; ++step) {
                // Integer division makes the offsets 0, -1, +1, -2, +2 and so on: x is tried at
                // 0.13, 0.12, 0.14, 0.11, up to 0.40 away. Places within 0.02 of the isotherm's
                // ends are left out.
                const double x = kIsothermLabelX + (step % 2 == 0 ? 0.01 : -0.01) * ((step + 1) / 2);
                if (x > x0 + 0.02 && x < x1 - 0.02)
                    xs.push_back(x);
            }
        } else {
            for (int step = 0; step <= 16; ++step) {
                // Fractions of the isotherm's XNaCl span, by the same turns: 0.35, 0.30, 0.40,
                // 0.25, as far as 0.75.
                const double f = 0.35 + (step % 2 == 0 ? 0.05 : -0.05) * ((step + 1) / 2);
                if (f > 0.02 && f < 0.98)
                    xs.push_back(x0 + f * (x1 - x0));
            }
        }
        std::vector<PagePoint> candidates;
        for (double x : xs)
            candidates.push_back(projection.Map(PointAtX(iso.points, x)));
        const std::string text = TemperatureText(iso.tmIce) + " " + kDegreesC;
        if (PlaceLabel(canvas, {&occupancy}, candidates,
                       {text, kCurveLabelPt, Anchor::Middle, Across::Middle, kLabelColour, false, true},
                       &within) ||
            place != LabelPlace::AlongSpan)
            continue;
        // No room along it: beyond its start, outside the triangle's edge.
        const PagePoint start = projection.Map(iso.points.front());
        // The result is not used: an isotherm without room here either stays unlabelled.
        PlaceLabel(canvas, {&occupancy}, {{start.x - 4.0, start.y}},
                   {text, kCurveLabelPt, Anchor::End, Across::Middle, kLabelColour}, &within);
    }
}

void DrawCotectic(Canvas& canvas, const Projection& projection, const std::vector<double>& labelX,
                  bool labelAbove, const std::string& label, const PageRect& within,
                  Occupancy& occupancy, Occupancy& lines)
{
    const std::vector<DataPoint> cotectic = CotecticCurve();
    const std::vector<PagePoint> path = PathThrough(projection, cotectic);
    canvas.Polyline(path, Pen{kCurveColour, 1.0});
    lines.MarkPath(path);
    // An anchor at the label's bottom puts the text above the curve, one at its top below.
    const Label text{label, kCurveLabelPt, Anchor::Middle, labelAbove ? Across::Bottom : Across::Top,
                     kCurveColour};
    for (double x : labelX) {
        // The label follows the chord between two points 0.04 to either side of x, and is anchored
        // at the chord's middle rather than on the curve itself.
        const PagePoint a = projection.Map(PointAtX(cotectic, x - 0.04));
        const PagePoint b = projection.Map(PointAtX(cotectic, x + 0.04));
        const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // Both points coincide when they fall beyond the curve's end, where PointAtX returns the
        // same point; there is then no direction to turn the label to.
        if (!(length > 0.0))
            continue;
        const PagePoint at{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        const double dirX = (b.x - a.x) / length, dirY = (b.y - a.y) / length;
        const PageRect box = LabelBox(at, text, dirX, dirY);
        if (!Within(box, within) || !occupancy.Free(box))
            continue;
        occupancy.Take({box});
        DrawTurnedLabel(canvas, at, dirX, dirY, text);
        return;
    }
}

// Sets the top and bottom before the legend, whose rows depend on the height between them; the
// legend's width then decides the right edge. On a page of 252 pt a legend 60 pt wide puts that
// edge at 186.
AxesFrame FitAxesFrame(const PlotData& data, const Page& page, const std::string& widestTick)
{
    AxesFrame f;
    f.widestTick = TextWidth(widestTick, kTickPt);
    f.left = 14.0 + f.widestTick + LineHeight(kTickPt);
    f.top = 21.0;
    f.bottom = page.height - 27.0;
    f.pageWidth = page.width;
    f.right = page.width - 8.0;
    if (data.grouped()) {
        f.legend = MakeLegend(data, f.bottom - f.top);
        f.right = page.width - 6.0 - f.legend->width;
    }
    f.rect = PageRect{f.left, f.top, f.right - f.left, f.bottom - f.top};
    return f;
}

void DrawFrameLegend(Canvas& canvas, const AxesFrame& frame)
{
    // The legend ends 2 pt from the page's edge, which leaves 4 pt between it and the frame fitted
    // by FitAxesFrame.
    if (frame.legend)
        DrawLegend(canvas, *frame.legend, {frame.pageWidth - 2.0 - frame.legend->width, frame.top});
}

}  // namespace quenwell::diagram
