// Diagrams of computed inclusions, for quenwell-batch --plot.
//
// The caller collects one PlotPoint per computed row into PlotData and calls
// WritePlot once at the end. geometry.h holds what is drawn in data
// coordinates and the data-to-page mapping; painter.cpp paints it with
// QPainter; this file's functions choose the device for the format and
// write it to a file the caller opened. No display is needed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/plot/plot_options.h"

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

/// Paints the diagram in `format` and writes it to the open descriptor fd,
/// which stays open; the caller owns the file (its name, its temporary
/// name, its removal on failure). Every write is checked: a failed one (a
/// full disk, a file-size limit, a closed pipe) makes the call return false
/// with a one-line message in *error that names `name`, as does a size out
/// of range. Creates a QGuiApplication on the offscreen platform when none
/// exists and QT_QPA_PLATFORM is unset.
bool WritePlot(const PlotData& data, const PlotOptions& options, PlotFormat format, int fd,
               const std::string& name, std::string* error);

}  // namespace quenwell::plot
