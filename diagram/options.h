// What a diagram is asked for on the command line: its type, its size and
// its format, read from option texts. No Qt here, so that quenwell-batch can
// check these options (and refuse --plot) in a build without the diagrams.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/systems/h2o_nacl/heating.h"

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

/// The values an axis runs between, low < high, in the axis's unit.
struct AxisRange {
    double low;
    double high;
};

struct PlotOptions {
    PlotType type = PlotType::SalinityXNaCl;
    /// Pixels of a PNG. Every format is laid out on a page 3.5 inches wide,
    /// so text keeps its size in print; the height follows the aspect ratio.
    PlotSize size = kDefaultPlotSize;
    /// The line above the diagram: absent, the input's name and counts;
    /// empty, no line at all.
    std::optional<std::string> title;
    /// The axes' ranges (x across, y up); absent, fitted to the data (or
    /// the whole range of the equations). Points outside are cut off.
    std::optional<AxisRange> x, y;
};

/// The options of a diagram of `type` with every other one at its default.
inline PlotOptions OptionsOf(PlotType type)
{
    PlotOptions options;
    options.type = type;
    return options;
}

/// Reads a name of kPlotTypeNames, in any letter case.
std::optional<PlotType> ParsePlotType(std::string_view text);

/// Reads "WIDTHxHEIGHT" in pixels, each side kMinPlotSide..kMaxPlotSide and
/// the height from half to one and a half times the width.
std::optional<PlotSize> ParsePlotSize(std::string_view text);

/// Empty when a diagram can be drawn at `size`, else why not ("diagram
/// size WxH is out of range"): each side kMinPlotSide..kMaxPlotSide.
std::string PlotSizeProblem(PlotSize size);

/// Reads "MIN:MAX": two finite numbers with MIN below MAX; else why not
/// (for a message after the option's name).
std::optional<AxisRange> ParseAxisRange(std::string_view text, std::string* problem);

/// What each axis of a diagram shows and the most it can show, on the
/// heating model `model` for the isochores.
struct AxisLimits {
    const char* quantity = nullptr;  ///< "XNaCl", "salinity (wt.%)"...; null: the diagram has no such axis
    double lowest = 0.0, highest = 0.0;
};
AxisLimits XAxisLimits(PlotType type, HeatingModel model);
AxisLimits YAxisLimits(PlotType type, HeatingModel model);

/// Empty when `range` fits within `limits`, else why not ("the isochore
/// diagram's temperature runs from 0 to 1000 degrees C, not beyond": for a
/// message after the option's name).
std::string AxisRangeProblem(const AxisRange& range, const AxisLimits& limits, PlotType type);

/// The format named by the file's extension (.svg, .pdf, .png, any case).
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

}  // namespace quenwell::diagram
