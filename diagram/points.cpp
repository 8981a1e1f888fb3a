#include "diagram/points.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenwell::diagram {

PlotData::PlotData(std::string inputName, std::string groupColumn)
    : inputName_(std::move(inputName)), groupColumn_(std::move(groupColumn))
{
}

void PlotData::Add(double xNaCl, double salinity, double xNaClSd, double salinitySd,
                   std::string_view group, double th)
{
    if (!std::isfinite(xNaCl) || !std::isfinite(salinity)) {
        ++notPlotted_;
        return;
    }
    std::size_t index = 0;
    if (grouped()) {
        const auto [it, added] = groupIndex_.try_emplace(std::string(group), groups_.size());
        if (added)
            groups_.emplace_back(group);
        index = it->second;
    }
    points_.push_back({xNaCl, salinity, xNaClSd, salinitySd, index, th});
    if (!std::isfinite(th))
        return;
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
    e.thMean += (th - e.thMean) / n;
    e.salinityMean += (salinity - e.salinityMean) / n;
}

}  // namespace quenwell::diagram
