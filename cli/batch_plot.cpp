#include "cli/batch_plot.h"

#include <cmath>

#include "table/columns.h"

namespace quenwell::cli {

BatchPlot::BatchPlot(const Options& options, const BatchSummary* summary)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(diagram::PlotType::SalinityXNaCl),
                   options.plotSize.value_or(diagram::kDefaultPlotSize)},
      groupName_(options.group),
      data_(options.input, options.group.value_or(std::string())),
      summary_(summary)
{
}

Status BatchPlot::CheckTarget() const
{
    std::string error;
    if (!diagram::CanWritePlot(path_, &error))
        return Error{error};
    return Ok();
}

Status BatchPlot::OnHeader(const TableStart& table)
{
    if (plotOptions_.type == diagram::PlotType::ThSalinity) {
        const std::optional<std::string> th = summary_ ? summary_->firstColumnName() : std::nullopt;
        if (!th)
            return Error{"--plot-type th-salinity needs a Th column (Th, Th(LV), Th_tot, Th tot, "
                         "Thtot or Th-tot) or one named with --stat COLUMN"};
        data_.SetThName(*th);
    }
    if (!groupName_)
        return Ok();
    const table::GroupSearch search = table::FindGroupColumn(table.header, *groupName_);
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
    const double th = plotOptions_.type == diagram::PlotType::ThSalinity
                          ? summary_->FirstColumnValue(row).value_or(NAN)
                          : NAN;
    data_.Add(result.xNaCl, result.salinity, xSd, sSd, group, th);
}

Status BatchPlot::OnEnd()
{
    std::string error;
    if (!diagram::WritePlot(data_, plotOptions_, path_, &error))
        return Error{error};
    return Ok();
}

}  // namespace quenwell::cli
