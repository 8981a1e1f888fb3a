// The diagrams' colours and marker shapes, as plain numbers: the Qt painter
// and the web page's SVG writer draw with the same ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quenwell::diagram {

/// Okabe and Ito's palette without its yellow, which fades on white paper;
/// kinder to colour-blind readers than named colours. Shapes change after
/// each round of colours, so up to 35 groups stay apart. 0xRRGGBB.
inline constexpr std::uint32_t kGroupColours[] = {0x0072b2, 0xd55e00, 0x009e73, 0xcc79a7,
                                                  0xe69f00, 0x56b4e9, 0x000000};
inline constexpr std::size_t kColourCount = sizeof kGroupColours / sizeof kGroupColours[0];

enum class Shape { Circle, Square, TriangleUp, Diamond, TriangleDown };
inline constexpr std::size_t kShapeCount = 5;

/// The colour of a group's points.
constexpr std::uint32_t GroupColour(std::size_t group) { return kGroupColours[group % kColourCount]; }

/// The shape of a group's points.
constexpr Shape GroupShape(std::size_t group)
{
    return static_cast<Shape>((group / kColourCount) % kShapeCount);
}

/// Background in greys, so that the colours belong to the inclusions.
inline constexpr std::uint32_t kIsothermColour = 0x808080;
inline constexpr std::uint32_t kCurveColour = 0x202020;
inline constexpr std::uint32_t kOutsideColour = 0xe6e6e6;
inline constexpr std::uint32_t kBorderColour = 0x707070;
inline constexpr std::uint32_t kGridColour = 0xdcdcdc;
inline constexpr std::uint32_t kLabelColour = 0x404040;

}  // namespace quenwell::diagram
