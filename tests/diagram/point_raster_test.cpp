// The image layer of a dense cloud of points: markers drawn in the order
// given, the last on top, whatever the raster skips or batches to be fast.
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "diagram/point_raster.h"

namespace {

using quenwell::diagram::PagePoint;
using quenwell::diagram::PageRect;
using quenwell::diagram::PointRaster;

struct Mark {
    PagePoint at;
    std::size_t group;
};

// The PNG of a 40 x 30 pt layer at 300 dots an inch with these markers.
std::string Drawn(const std::vector<Mark>& marks)
{
    PointRaster raster(PageRect{10, 20, 40, 30}, 300.0 / 72.0);
    for (const Mark& m : marks)
        raster.Marker(m.at, m.group);
    return raster.Png();
}

TEST(PointRaster, TheLastMarkerDrawnAtAPlaceIsOnTop)
{
    const PagePoint p{30, 35}, near{31.5, 35.5};
    // Another group at the same place, or overlapping, between two draws
    // of the same marker: the later draw covers it again.
    EXPECT_EQ(Drawn({{p, 0}, {p, 1}, {p, 0}}), Drawn({{p, 1}, {p, 0}}));
    EXPECT_EQ(Drawn({{p, 0}, {near, 7}, {p, 0}}), Drawn({{near, 7}, {p, 0}}));
    EXPECT_NE(Drawn({{p, 0}, {p, 1}}), Drawn({{p, 1}, {p, 0}}));
    EXPECT_NE(Drawn({{p, 0}, {near, 7}}), Drawn({{near, 7}, {p, 0}}));
    // Many draws, as a long table gives, end as their last ones.
    std::vector<Mark> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({{20.0 + i % 7, 30.0 + i % 5}, static_cast<std::size_t>(i % 3)});
    EXPECT_EQ(Drawn(many), Drawn(std::vector<Mark>(many.end() - 105, many.end())));
}

TEST(PointRaster, MarkersAtTheEdgeAreClippedAndFarOnesLeftOut)
{
    const std::string empty = Drawn({});
    for (const PagePoint at : {PagePoint{10, 20}, PagePoint{50, 50}, PagePoint{9, 35}, PagePoint{30, 51}})
        EXPECT_NE(Drawn({{at, 2}}), empty) << at.x << ", " << at.y;
    for (const PagePoint at : {PagePoint{-100, 35}, PagePoint{30, 1e12}, PagePoint{std::numeric_limits<double>::quiet_NaN(), 30}})
        EXPECT_EQ(Drawn({{at, 2}}), empty) << at.x << ", " << at.y;
}

}  // namespace
