// The points a diagram shows: one per computed inclusion, with its group.
// Plain data, no Qt: whoever has results (the batch tool, a web page) fills a
// PlotData and hands it to the painting side (plot.h).
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quenwell::diagram {

/// One computed inclusion.
struct PlotPoint {
    double xNaCl;
    double salinity;       ///< wt.% NaCl+CaCl2
    double xNaClSd;        ///< standard uncertainty; NaN when there is none
    double salinitySd;     ///< standard uncertainty; NaN when there is none
    std::size_t group;     ///< index into PlotData::groups(); 0 without groups
    double th;             ///< homogenization temperature (degrees C); NaN when none
};

/// What the Th-salinity diagram marks for one group: the extent of its
/// points with a Th and their mean, gathered as the points come, so that it
/// costs the same whatever the number of points.
struct GroupExtent {
    std::size_t count = 0;  ///< points with a Th
    double thMin = 0.0, thMax = 0.0;
    double salinityMin = 0.0, salinityMax = 0.0;
    double thMean = 0.0, salinityMean = 0.0;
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
             std::string_view group = {}, double th = NAN);

    /// Counts a row that has no point (not computed).
    void CountNotPlotted() { ++notPlotted_; }

    const std::string& inputName() const { return inputName_; }
    /// Names the input when it is known only after the points (the page).
    void SetInputName(std::string name) { inputName_ = std::move(name); }
    const std::string& groupColumn() const { return groupColumn_; }
    bool grouped() const { return !groupColumn_.empty(); }
    const std::vector<std::string>& groups() const { return groups_; }
    const std::vector<PlotPoint>& points() const { return points_; }
    std::size_t notPlotted() const { return notPlotted_; }

    /// The name of the Th column, for the Th-salinity diagram's axis.
    void SetThName(std::string name) { thName_ = std::move(name); }
    const std::string& thName() const { return thName_; }
    /// Per group (one entry without groups): the extent of its points that
    /// have a finite Th; groups without one have count 0.
    const std::vector<GroupExtent>& extents() const { return extents_; }

private:
    std::string inputName_;
    std::string groupColumn_;
    std::vector<std::string> groups_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    std::vector<PlotPoint> points_;
    std::size_t notPlotted_ = 0;
    std::string thName_;
    std::vector<GroupExtent> extents_;
};

}  // namespace quenwell::diagram
