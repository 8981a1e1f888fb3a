#include "cli/batch_plot.h"

#include <cmath>

#include "diagram/plot.h"

namespace quenwell::cli {

BatchPlot::BatchPlot(const Options& options)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(diagram::PlotType::SalinityXNaCl),
                   options.plotSize.value_or(diagram::kDefaultPlotSize)},
      groupName_(options.group),
      data_(options.input, options.group.value_or(std::string()))
{
}

bool BatchPlot::OnHeader(const Record& header, const TemperatureColumns&,
                         std::string& error)
{
    if (!groupName_)
        return true;
    // The name as written; failing that, the one column that matches it in
    // another letter case.
    std::optional<std::size_t> loose;
    int looseCount = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == *groupName_) {
            groupColumn_ = i;
            return true;
        }
        if (diagram::EqualsIgnoringCase(header[i], *groupName_)) {
            loose = i;
            ++looseCount;
        }
    }
    if (looseCount == 1) {
        groupColumn_ = loose;
        return true;
    }
    error = looseCount > 1 ? "--group '" + *groupName_ + "': several columns have that name in another letter case"
                           : "--group '" + *groupName_ + "': the header has no such column";
    return false;
}

void BatchPlot::OnRow(const Record& row, const RowResult& result)
{
    if (!result.computed()) {
        data_.CountNotPlotted();
        return;
    }
    const double xSd = result.sd ? result.sd->xNaCl : NAN;
    const double sSd = result.sd ? result.sd->salinity : NAN;
    const std::string_view group =
        groupColumn_ && *groupColumn_ < row.size() ? row[*groupColumn_] : std::string_view();
    data_.Add(result.xNaCl, result.salinity, xSd, sSd, group);
}

bool BatchPlot::OnEnd(std::string& error)
{
    return diagram::WritePlot(data_, plotOptions_, path_, &error);
}

}  // namespace quenwell::cli
