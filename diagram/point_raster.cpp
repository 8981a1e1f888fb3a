#include "diagram/point_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "diagram/marker.h"
#include "diagram/png_writer.h"
#include "diagram/style.h"

namespace quenwell::diagram {
namespace {

// The palette: 0 transparent, 1 the markers' white edge, then the colours.
constexpr std::uint8_t kEdgeIndex = 1;
std::uint8_t ColourIndex(std::size_t group)
{
    return static_cast<std::uint8_t>(2 + group % kColourCount);
}

// The largest image a layer takes (about 64 megapixels, 8000 pixels a side
// squared); a larger area is drawn coarser.
constexpr double kMaxLayerPixels = 64e6;

// Markers kept waiting at most before they are drawn (12 bytes each, and 8
// while they are drawn): a few hundred kilobytes, whatever the points. A
// window 64 times as long plotted a million points in no less time.
constexpr std::size_t kPendingMarkers = std::size_t{1} << 14;

}  // namespace

PointRaster::PointRaster(const PageRect& area, double pixelsPerPt) : area_(area), scale_(pixelsPerPt)
{
    const double pixels = area.width * area.height * scale_ * scale_;
    if (pixels > kMaxLayerPixels)
        scale_ *= std::sqrt(kMaxLayerPixels / pixels);
    width_ = static_cast<std::size_t>(std::max(1.0, std::ceil(area.width * scale_)));
    height_ = static_cast<std::size_t>(std::max(1.0, std::ceil(area.height * scale_)));
    pixels_.assign(width_ * height_, 0);
}

void PointRaster::Fill(std::vector<std::uint8_t>& pixels, std::size_t width, std::size_t height,
                       const std::vector<PagePoint>& polygon, std::uint8_t index) const
{
    if (polygon.size() < 3)
        return;
    double top = polygon[0].y, bottom = polygon[0].y;
    for (const PagePoint& p : polygon) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const long first = std::max(0L, static_cast<long>(std::floor(top)));
    const long last = std::min(static_cast<long>(height) - 1, static_cast<long>(std::ceil(bottom)));
    std::vector<double> crossings;
    for (long y = first; y <= last; ++y) {
        // Pixels whose centre is inside, by the even-odd rule.
        const double cy = static_cast<double>(y) + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PagePoint& a = polygon[i];
            const PagePoint& b = polygon[(i + 1) % polygon.size()];
            if ((a.y <= cy) != (b.y <= cy))
                crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const long from = std::max(0L, static_cast<long>(std::ceil(crossings[k] - 0.5)));
            const long to = std::min(static_cast<long>(width) - 1,
                                     static_cast<long>(std::floor(crossings[k + 1] - 0.5)));
            for (long x = from; x <= to; ++x)
                pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = index;
        }
    }
}

void PointRaster::Bar(PagePoint a, PagePoint b, std::size_t group)
{
    DrawPending();  // what was drawn before stays under the bar
    const PagePoint p{(a.x - area_.left) * scale_, (a.y - area_.top) * scale_};
    const PagePoint q{(b.x - area_.left) * scale_, (b.y - area_.top) * scale_};
    const double length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    // At least a pixel wide, so that a bar never vanishes.
    const double half = std::max(0.5, 0.25 * scale_);
    const double nx = -(q.y - p.y) / length * half, ny = (q.x - p.x) / length * half;
    Fill(pixels_, width_, height_,
         {{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}},
         ColourIndex(group));
}

const PointRaster::Stamp& PointRaster::StampOf(std::size_t group)
{
    const std::size_t looks = group % (kColourCount * kShapeCount);
    if (stamps_.size() <= looks)
        stamps_.resize(looks + 1);
    Stamp& stamp = stamps_[looks];
    if (stamp.side > 0)
        return stamp;
    const double r = kMarkerRadius * scale_;
    const double edge = kMarkerEdge * scale_ / 2.0;
    stamp.side = static_cast<int>(std::ceil(2.0 * (1.25 * r + edge + 1.0))) | 1;
    const auto side = static_cast<std::size_t>(stamp.side);
    stamp.pixels.assign(side * side, 0);
    const PagePoint centre{stamp.side / 2.0, stamp.side / 2.0};
    const Shape shape = GroupShape(looks);
    // The white edge: the shape grown by half the edge; then the colour:
    // the shape shrunk by as much.
    for (const auto& [radius, index] : {std::pair<double, std::uint8_t>{r + edge, kEdgeIndex},
                                        {std::max(0.5, r - edge), ColourIndex(looks)}}) {
        if (shape != Shape::Circle) {
            Fill(stamp.pixels, side, side, MarkerCorners(shape, centre, radius), index);
            continue;
        }
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) {
                const double dx = static_cast<double>(x) + 0.5 - centre.x;
                const double dy = static_cast<double>(y) + 0.5 - centre.y;
                if (dx * dx + dy * dy <= radius * radius)
                    stamp.pixels[y * side + x] = index;
            }
    }
    stamp.rows.assign(side, {0, 0});
    for (std::size_t y = 0; y < side; ++y) {
        const std::uint8_t* row = stamp.pixels.data() + y * side;
        std::size_t first = 0, last = side;
        while (first < side && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        for (std::size_t x = first; x < last; ++x)
            stamp.holes = stamp.holes || row[x] == 0;
        stamp.rows[y] = {static_cast<int>(first), static_cast<int>(last)};
    }
    return stamp;
}

void PointRaster::Marker(PagePoint at, std::size_t group)
{
    const std::size_t looks = group % (kColourCount * kShapeCount);
    const int side = StampOf(looks).side;
    const double cx = (at.x - area_.left) * scale_, cy = (at.y - area_.top) * scale_;
    if (!(std::fabs(cx) < 1e9 && std::fabs(cy) < 1e9))  // far off the layer, or not a number
        return;
    const long left = std::lround(cx - side / 2.0), top = std::lround(cy - side / 2.0);
    if (left >= static_cast<long>(width_) || top >= static_cast<long>(height_) || left + side <= 0 ||
        top + side <= 0)
        return;  // wholly off the image
    pending_.push_back({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::uint32_t>(looks)});
    if (pending_.size() >= kPendingMarkers)
        DrawPending();
}

// A long table's points fall on far fewer places than there are points: a
// marker that a later one of the same looks at the same place covers again
// whole is left out, which changes no pixel of the image.
void PointRaster::DrawPending()
{
    const std::size_t count = pending_.size();
    std::size_t slots = 16;
    while (slots < 2 * count)
        slots <<= 1;
    // The places seen, from the last marker back: an open-addressed set of
    // 1 + the marker's index, 0 for an empty slot.
    std::vector<std::uint32_t> seen(slots, 0);
    std::vector<bool> covered(count, false);
    for (std::size_t i = count; i-- > 0;) {
        const Placed& m = pending_[i];
        std::uint64_t h = static_cast<std::uint32_t>(m.left) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint32_t>(m.top) * 0xC2B2AE3D27D4EB4Full ^ m.looks;
        h ^= h >> 31;
        for (std::size_t s = h & (slots - 1);; s = (s + 1) & (slots - 1)) {
            if (seen[s] == 0) {
                seen[s] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            const Placed& later = pending_[seen[s] - 1];
            if (later.left == m.left && later.top == m.top && later.looks == m.looks) {
                covered[i] = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!covered[i])
            Draw(pending_[i]);
    pending_.clear();
}

void PointRaster::Draw(const Placed& marker)
{
    const Stamp& stamp = stamps_[marker.looks];
    const long width = static_cast<long>(width_), height = static_cast<long>(height_);
    const long firstRow = std::max(0L, -static_cast<long>(marker.top));
    const long endRow = std::min(static_cast<long>(stamp.side), height - marker.top);
    for (long sy = firstRow; sy < endRow; ++sy) {
        const auto [first, last] = stamp.rows[static_cast<std::size_t>(sy)];
        const long from = std::max(static_cast<long>(first), -static_cast<long>(marker.left));
        const long to = std::min(static_cast<long>(last), width - marker.left);
        if (from >= to)
            continue;
        std::uint8_t* out = &pixels_[static_cast<std::size_t>((marker.top + sy) * width + marker.left)];
        const std::uint8_t* in = &stamp.pixels[static_cast<std::size_t>(sy * stamp.side)];
        if (!stamp.holes) {
            std::memcpy(out + from, in + from, static_cast<std::size_t>(to - from));
            continue;
        }
        for (long x = from; x < to; ++x)
            if (in[x] != 0)
                out[x] = in[x];
    }
}

std::vector<std::uint32_t> PointRaster::Palette()
{
    std::vector<std::uint32_t> palette{0xffffff, 0xffffff};
    palette.insert(palette.end(), std::begin(kGroupColours), std::end(kGroupColours));
    return palette;
}

const std::vector<std::uint8_t>& PointRaster::Pixels()
{
    DrawPending();
    return pixels_;
}

std::string PointRaster::Png()
{
    DrawPending();
    return IndexedPng(width_, height_, pixels_, Palette());
}

}  // namespace quenwell::diagram
