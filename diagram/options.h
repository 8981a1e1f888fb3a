// What a diagram is asked for on the command line: its type, its size and
// its format, read from option texts. No Qt here, so that quenwell-batch can
// check these options (and refuse --plot) in a build without the diagrams.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenwell::diagram {

enum class PlotType {
    SalinityXNaCl,  ///< salinity against XNaCl
    Ternary,        ///< the water-rich corner of H2O-NaCl-CaCl2
    ThSalinity,     ///< salinity against Th, with each group's extent
    Isochores,      ///< pressure against temperature: L-V curves and isochores
};

/// The diagram types by the names a user gives them (--plot-type), the
/// default first.
struct PlotTypeName {
    const char* name;
    PlotType type;
};
inline constexpr PlotTypeName kPlotTypeNames[] = {
    {"salinity-xnacl", PlotType::SalinityXNaCl},
    {"ternary", PlotType::Ternary},
    {"th-salinity", PlotType::ThSalinity},
    {"isochores", PlotType::Isochores},
};

enum class PlotFormat { Svg, Pdf, Png };

struct PlotSize {
    int width;
    int height;
};

/// Default size in pixels: a 3.5-inch column at 300 dpi.
constexpr PlotSize kDefaultPlotSize{1050, 840};
constexpr int kMinPlotSide = 300;
constexpr int kMaxPlotSide = 8000;

struct PlotOptions {
    PlotType type = PlotType::SalinityXNaCl;
    /// Pixels of a PNG. Every format is laid out on a page 3.5 inches wide,
    /// so text keeps its size in print; the height follows the aspect ratio.
    PlotSize size = kDefaultPlotSize;
};

/// Reads a name of kPlotTypeNames, in any letter case.
std::optional<PlotType> ParsePlotType(std::string_view text);

/// Reads "WIDTHxHEIGHT" in pixels, each side kMinPlotSide..kMaxPlotSide and
/// the height from half to one and a half times the width.
std::optional<PlotSize> ParsePlotSize(std::string_view text);

/// Empty when a diagram can be drawn at `size`, else why not ("diagram
/// size WxH is out of range"): each side kMinPlotSide..kMaxPlotSide.
std::string PlotSizeProblem(PlotSize size);

/// The format named by the file's extension (.svg, .pdf, .png, any case).
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

}  // namespace quenwell::diagram
