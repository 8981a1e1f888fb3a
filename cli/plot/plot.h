// Diagrams of computed inclusions, for quenwell-batch --plot.
//
// The caller collects one PlotPoint per computed row into PlotData and calls
// WritePlot once at the end. geometry.h holds what is drawn in data
// coordinates and the data-to-page mapping; painter.cpp paints it with
// QPainter; this file's functions choose the device from the file name and
// write the file in one piece. No display is needed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenwell::plot {

/// One computed inclusion.
struct PlotPoint {
    double xNaCl;
    double salinity;       ///< wt.% NaCl+CaCl2
    double xNaClSd;        ///< standard uncertainty; NaN when there is none
    double salinitySd;     ///< standard uncertainty; NaN when there is none
    std::size_t group;     ///< index into PlotData::groups(); 0 without groups
};

/// The points of one run and what the title says about them.
class PlotData {
public:
    /// The input's name as the user gave it; "-" or empty means standard
    /// input. groupColumn is empty when the points are not grouped.
    explicit PlotData(std::string inputName, std::string groupColumn = {});

    /// Adds a point; group is the row's cell in the group column (ignored
    /// without one; an empty cell is a group of its own). Groups keep the
    /// order of their first point. A point whose XNaCl or salinity is not
    /// finite is not drawn and counts as not plotted.
    void Add(double xNaCl, double salinity, double xNaClSd, double salinitySd,
             std::string_view group = {});

    /// Counts a row that has no point (not computed).
    void CountNotPlotted() { ++notPlotted_; }

    const std::string& inputName() const { return inputName_; }
    const std::string& groupColumn() const { return groupColumn_; }
    bool grouped() const { return !groupColumn_.empty(); }
    const std::vector<std::string>& groups() const { return groups_; }
    const std::vector<PlotPoint>& points() const { return points_; }
    std::size_t notPlotted() const { return notPlotted_; }

private:
    std::string inputName_;
    std::string groupColumn_;
    std::vector<std::string> groups_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    std::vector<PlotPoint> points_;
    std::size_t notPlotted_ = 0;
};

enum class PlotType {
    SalinityXNaCl,  ///< salinity against XNaCl
    Ternary,        ///< the water-rich corner of H2O-NaCl-CaCl2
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

/// Reads "salinity-xnacl" or "ternary".
std::optional<PlotType> ParsePlotType(std::string_view text);

/// Reads "WIDTHxHEIGHT" in pixels, each side kMinPlotSide..kMaxPlotSide and
/// the height from half to one and a half times the width.
std::optional<PlotSize> ParsePlotSize(std::string_view text);

/// The format named by the file's extension (.svg, .pdf, .png, any case).
std::optional<PlotFormat> PlotFormatOf(std::string_view path);

/// Writes the diagram to path, in the format its extension names. The file
/// appears complete or not at all: it is written beside the target under a
/// temporary name and renamed at the end, so an existing file is replaced
/// only by a whole diagram. Refuses to write over the input file. Creates a
/// QGuiApplication on the offscreen platform when none exists and
/// QT_QPA_PLATFORM is unset. Returns false with a one-line message in *error
/// (naming the path) when it cannot.
bool WritePlot(const PlotData& data, const PlotOptions& options,
               const std::string& path, std::string* error);

}  // namespace quenwell::plot
