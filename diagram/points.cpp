#include "diagram/points.h"

#include <cmath>
#include <utility>

namespace quenwell::diagram {

PlotData::PlotData(std::string inputName, std::string groupColumn)
    : inputName_(std::move(inputName)), groupColumn_(std::move(groupColumn))
{
}

void PlotData::Add(double xNaCl, double salinity, double xNaClSd, double salinitySd,
                   std::string_view group)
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
    points_.push_back({xNaCl, salinity, xNaClSd, salinitySd, index});
}

}  // namespace quenwell::diagram
