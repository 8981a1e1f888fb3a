#include "cli/batch_plot.h"

#include <cmath>

#include "table/columns.h"

namespace quenwell::cli {

BatchPlot::BatchPlot(const Options& options)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(diagram::PlotType::SalinityXNaCl),
                   options.plotSize.value_or(diagram::kDefaultPlotSize)},
      groupName_(options.group),
      data_(options.input, options.group.value_or(std::string()))
{
}

Status BatchPlot::CheckTarget() const
{
    std::string error;
    if (!diagram::CanWritePlot(path_, &error))
        return Error{error};
    return Ok();
}

Status BatchPlot::OnHeader(const Record& header, const table::TemperatureColumns&)
{
    if (!groupName_)
        return Ok();
    const table::GroupSearch search = table::FindGroupColumn(header, *groupName_);
    if (!search.column)
        return Error{search.error};
    groupColumn_ = search.column;
    return Ok();
}

void BatchPlot::OnRow(const Record& row, const table::RowResult& result)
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

Status BatchPlot::OnEnd()
{
    std::string error;
    if (!diagram::WritePlot(data_, plotOptions_, path_, &error))
        return Error{error};
    return Ok();
}

}  // namespace quenwell::cli
