/*
 * Collects inclusions and isochores for plotting and updates per-group summaries as each arrives,
 * so no second pass over the records is needed. Both add methods turn away non-finite input before
 * asking for a group index, so a rejected row never creates a group. That index serves the group
 * names and both summary vectors, which grow on demand and can be shorter than the names.
 */
#include "diagram/points.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenwell::diagram {

PlotData::PlotData(std::string inputName, std::string groupColumn)
    : inputName_(std::move(inputName)), groupColumn_(std::move(groupColumn))
{
}

std::size_t PlotData::GroupIndex(std::string_view group)
{
    if (!grouped())
        return 0;
    // A new name takes the current count as its index, so it must be appended before the next
    // lookup; a known name keeps its index.
    const auto [it, added] = groupIndex_.try_emplace(std::string(group), groups_.size());
    if (added)
        groups_.emplace_back(group);
    return it->second;
}

void PlotData::Add(double xNaCl, double salinity, double xNaClSd, double salinitySd,
                   std::string_view group, double th)
{
    if (!std::isfinite(xNaCl) || !std::isfinite(salinity)) {
        ++notPlotted_;
        return;
    }
    const std::size_t index = GroupIndex(group);
    points_.push_back({xNaCl, salinity, xNaClSd, salinitySd, index, th});
    if (!std::isfinite(th))
        return;
    // If the first finite Th belongs to index 2, this makes three entries, the first two with
    // count 0.
    if (extents_.size() <= index)
        extents_.resize(index + 1);
    GroupExtent& e = extents_[index];
    if (e.count++ == 0) {
        e = {1, th, th, salinity, salinity, th, salinity};
        return;
    }
    e.thMin = std::min(e.thMin, th);
    e.thMax = std::max(e.thMax, th);
    e.salinityMin = std::min(e.salinityMin, salinity);
    e.salinityMax = std::max(e.salinityMax, salinity);
    // Running means: no sum that grows with the count.
    const double n = static_cast<double>(e.count);
    // For 100 followed by 200, n is 2 and the mean moves from 100 to 150.
    e.thMean += (th - e.thMean) / n;
    e.salinityMean += (salinity - e.salinityMean) / n;
}

void PlotData::AddIsochore(double salinity, std::optional<double> th, std::optional<double> ph,
                           std::optional<double> slope, std::string_view group,
                           std::optional<double> tmHalite)
{
    const auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    if (!std::isfinite(salinity) || !finite(th) || !finite(ph) || !finite(slope)) {
        ++notPlotted_;
        return;
    }
    const std::size_t index = GroupIndex(group);
    // A Tm-halite equal to Th is dropped too: 200 against 200 stores NaN.
    const double tm = finite(tmHalite) && *tmHalite > *th ? *tmHalite : NAN;
    isochores_.push_back({*th, *ph, *slope, index, salinity, tm});
    if (groupIsochores_.size() <= index)
        groupIsochores_.resize(index + 1);
    GroupIsochores& g = groupIsochores_[index];
    if (g.count++ == 0) {
        g = {1, salinity, *th, *th};
        return;
    }
    g.thMin = std::min(g.thMin, *th);
    g.thMax = std::max(g.thMax, *th);
    g.salinityMean += (salinity - g.salinityMean) / static_cast<double>(g.count);
}

}  // namespace quenwell::diagram
