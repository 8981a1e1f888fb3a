// A dense cloud of points drawn into a palette image without Qt, for the
// SVG back end's point layer: markers and bars in the groups' colours, a
// white edge round each marker, no smoothing (at 300 dots an inch none is
// needed). The image costs the same whatever the number of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diagram/canvas.h"

namespace quenwell::diagram {

class PointRaster final : public PointSink {
public:
    /// An empty (transparent) image over `area` (page points) at
    /// `pixelsPerPt` pixels a point.
    PointRaster(const PageRect& area, double pixelsPerPt);

    void Bar(PagePoint a, PagePoint b, std::size_t group) override;
    void Marker(PagePoint at, std::size_t group) override;

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    /// The image as a PNG file.
    std::string Png();
    /// The image's palette indices, row by row (index 0 transparent), and
    /// its palette (0xRRGGBB), for a back end that stores them its own way.
    const std::vector<std::uint8_t>& Pixels();
    static std::vector<std::uint32_t> Palette();

private:
    struct Stamp {
        int side = 0;
        std::vector<std::uint8_t> pixels;
        // Each row's marked pixels lie in [first, last); without holes
        // (every shape is convex) a row is copied whole.
        std::vector<std::pair<int, int>> rows;
        bool holes = false;
    };
    // A marker waiting to be drawn: the top left corner of its stamp on the
    // image (pixels) and the stamp's index.
    struct Placed {
        std::int32_t left, top;
        std::uint32_t looks;
    };
    // Fills a polygon (pixel coordinates) with one palette index.
    void Fill(std::vector<std::uint8_t>& pixels, std::size_t width, std::size_t height,
              const std::vector<PagePoint>& polygon, std::uint8_t index) const;
    const Stamp& StampOf(std::size_t group);
    // Draws the markers waiting, in their order.
    void DrawPending();
    void Draw(const Placed& marker);

    PageRect area_;
    double scale_;
    std::size_t width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<Stamp> stamps_;
    std::vector<Placed> pending_;
};

}  // namespace quenwell::diagram
