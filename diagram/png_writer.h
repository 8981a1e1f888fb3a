// A PNG file of a palette image, written without any library: the points
// layer of an SVG diagram, which the web page draws without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenwell::diagram {

/// The PNG file of a width x height image of palette indices (row by row,
/// one byte a pixel), with `palette` 0xRRGGBB colours (at most 256). Index
/// 0 is transparent. Runs of equal bytes are compressed (deflate with the
/// fixed codes and distance 1), which is what a layer of scattered
/// markers on a transparent ground needs.
/// The zlib stream of such an image's rows, each behind its filter byte
/// (0: none), as a PNG's IDAT holds it and a PDF image with the PNG
/// predictor reads it.
std::string IndexedRowsZlib(std::size_t width, std::size_t height,
                            const std::vector<std::uint8_t>& pixels);

std::string IndexedPng(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& pixels,
                       const std::vector<std::uint32_t>& palette);

}  // namespace quenwell::diagram
