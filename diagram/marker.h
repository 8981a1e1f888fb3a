// A group's marker as every back end draws it: its shape's outline around
// the point, filled in the group's colour with a thin white edge.
#pragma once

#include <vector>

#include "diagram/geometry.h"
#include "diagram/style.h"

namespace quenwell::diagram {

/// A marker's radius and its white edge, in points.
inline constexpr double kMarkerRadius = 1.9;
inline constexpr double kMarkerEdge = 0.35;

/// The corners of a marker of radius r centred on `at`, clockwise on the
/// page; empty for a circle, which is drawn as one.
inline std::vector<PagePoint> MarkerCorners(Shape shape, PagePoint at, double r)
{
    const auto p = [&](double dx, double dy) { return PagePoint{at.x + dx * r, at.y + dy * r}; };
    switch (shape) {
    case Shape::Circle:
        return {};
    case Shape::Square:
        return {p(-0.9, -0.9), p(0.9, -0.9), p(0.9, 0.9), p(-0.9, 0.9)};
    case Shape::TriangleUp:
        return {p(0, -1.25), p(1.1, 0.75), p(-1.1, 0.75)};
    case Shape::Diamond:
        return {p(0, -1.25), p(1.1, 0), p(0, 1.25), p(-1.1, 0)};
    case Shape::TriangleDown:
        return {p(0, 1.25), p(-1.1, -0.75), p(1.1, -0.75)};
    }
    return {};
}

}  // namespace quenwell::diagram
