// The surface every diagram is drawn on. A layout (layout.h) decides what
// goes where, in page points (1/72 inch, y downwards, (0, 0) at the page's
// top left); a back end only turns these calls into its format: SVG text
// (svg_canvas.h, no Qt) or QPainter for PDF and PNG (qt_canvas.h). Nothing
// here measures text: the layout places text with its own metrics
// (text.h), so that every back end draws the same picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/geometry.h"

namespace quenwell::diagram {

/// A stroke: colour 0xRRGGBB, width in points; a dashed stroke has dashes
/// of 4 widths and gaps of 2.
struct Pen {
    std::uint32_t rgb = 0x000000;
    double width = 0.6;
    bool dashed = false;
};

/// A fill: colour 0xRRGGBB and its opacity (1: opaque).
struct Brush {
    std::uint32_t rgb = 0xffffff;
    double opacity = 1.0;
};

/// Which end of a line of text its anchor point is at.
enum class Anchor { Start, Middle, End };

/// A piece of a line of text; a subscript is smaller and lowered.
struct TextRun {
    std::string text;  ///< clean UTF-8 (CleanText), not escaped for any format
    bool subscript = false;
};

/// One line of text. Its baseline passes through `at`, in the direction
/// (dirX, dirY) (a unit vector: (1, 0) for level text, (0, -1) for text
/// that reads upwards), and `anchor` says where on that line `at` lies.
struct TextItem {
    PagePoint at;
    std::vector<TextRun> runs;
    double sizePt = 7.0;
    Anchor anchor = Anchor::Start;
    bool bold = false;
    std::uint32_t rgb = 0x000000;
    double dirX = 1.0, dirY = 0.0;
};

/// Where the points of a dense cloud go, in page points: bars first (every
/// point's), then markers, in the order they are given.
class PointSink {
public:
    virtual ~PointSink() = default;
    virtual void Bar(PagePoint a, PagePoint b, std::size_t group) = 0;
    virtual void Marker(PagePoint at, std::size_t group) = 0;
};

/// Feeds every point to a sink; may be called more than once.
using PointSource = std::function<void(PointSink&)>;

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Line(PagePoint a, PagePoint b, const Pen& pen) = 0;
    virtual void Polyline(const std::vector<PagePoint>& points, const Pen& pen) = 0;
    /// A closed polygon, filled and/or outlined.
    virtual void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                         const std::optional<Pen>& outline) = 0;
    virtual void Text(const TextItem& text) = 0;
    /// A group's marker (GroupShape, GroupColour, kMarkerRadius) centred on `at`.
    virtual void Marker(PagePoint at, std::size_t group) = 0;
    /// Limits what follows, up to the matching PopClip, to `area`.
    virtual void PushClip(const PageRect& area) = 0;
    virtual void PopClip() = 0;
    /// Draws the points `source` gives into one image over `area`, so
    /// that a cloud of any size costs the same: the back end picks the
    /// resolution, and a point outside `area` is cut off.
    virtual void PointLayer(const PageRect& area, const PointSource& source) = 0;
};

}  // namespace quenwell::diagram
