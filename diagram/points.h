// The points a diagram shows: one per computed inclusion, with its group.
// Plain data, no Qt: whoever has results (the batch tool, a web page) fills a
// PlotData and hands it to the painting side (plot.h).
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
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

/// One inclusion's isochore on the isochore diagram: the straight line from
/// (th, ph) with the slope (core/h2o_nacl.h).
struct IsochoreLine {
    double th;          ///< degrees C
    double ph;          ///< bar
    double slope;       ///< bar per degree C
    std::size_t group;  ///< as PlotPoint::group
};

/// What the isochore diagram draws for one group besides its isochores: the
/// L-V curve at their mean salinity, and how far their Th values reach.
struct GroupIsochores {
    std::size_t count = 0;
    double salinityMean = 0.0;  ///< wt.% NaCl (or NaCl-equivalent)
    double thMin = 0.0, thMax = 0.0;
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

    /// Adds an inclusion's isochore (the isochore diagram, which draws
    /// these instead of points), with its group as Add takes it: a row of
    /// the heating stage, whose values may be withheld. An isochore with a
    /// number missing or not finite is counted as not plotted.
    void AddIsochore(double salinity, std::optional<double> th, std::optional<double> ph,
                     std::optional<double> slope, std::string_view group = {});
    const std::vector<IsochoreLine>& isochores() const { return isochores_; }
    /// Per group (one entry without groups; count 0 for a group without
    /// isochores).
    const std::vector<GroupIsochores>& groupIsochores() const { return groupIsochores_; }

    /// The trapping temperature (degrees C) and pressure (bar) the run was
    /// given, drawn as lines on the isochore diagram.
    void SetTrapping(std::optional<double> t, std::optional<double> p)
    {
        trapT_ = t;
        trapP_ = p;
    }
    const std::optional<double>& trapT() const { return trapT_; }
    const std::optional<double>& trapP() const { return trapP_; }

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
    std::size_t GroupIndex(std::string_view group);

    std::string inputName_;
    std::string groupColumn_;
    std::vector<std::string> groups_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    std::vector<PlotPoint> points_;
    std::size_t notPlotted_ = 0;
    std::string thName_;
    std::vector<GroupExtent> extents_;
    std::vector<IsochoreLine> isochores_;
    std::vector<GroupIsochores> groupIsochores_;
    std::optional<double> trapT_, trapP_;
};

}  // namespace quenwell::diagram
