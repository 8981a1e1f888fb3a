// The points a diagram shows: one per computed inclusion, with its group.
// Plain data, no Qt: whoever has results (the batch tool, a web page) fills a
// PlotData and hands it to the painting side (plot.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenwell::diagram {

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

}  // namespace quenwell::diagram
