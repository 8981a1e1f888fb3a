/*
 * Follows a batch run as a row observer and turns its computed rows into a diagram. CheckTarget
 * opens the output through file_, OnHeader fixes the group column that OnRow then reads from each
 * row, and OnRow gathers points in data_. OnEnd paints them into file_'s descriptor, so
 * CheckTarget has to succeed before it. Nothing is painted until OnEnd, so memory grows with the
 * number of points.
 */
#include "cli/plot/batch_plot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "cli/plot/plot_options.h"

namespace quenwell::plot {

BatchPlot::BatchPlot(const cli::Options& options)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(PlotType::SalinityXNaCl),
                   options.plotSize.value_or(kDefaultPlotSize)},
      inputName_(options.input),
      groupName_(options.group),
      data_(options.input, options.group.value_or(std::string()))
{
}

bool BatchPlot::CheckTarget(std::string& error)
{
    // The input is compared by the file itself: opened here only for that.
    const bool fromStdin = inputName_ == "-";
    // A failed open leaves -1, which is passed on to Create as it is and skipped by the close
    // below.
    const int inputFd = fromStdin ? STDIN_FILENO : open(inputName_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool created = file_.Create(path_, inputFd);
    // Standard input stays open, since it is not this method's to close.
    if (!fromStdin && inputFd >= 0)
        close(inputFd);
    if (!created)
        error = "--plot: " + file_.error();
    return created;
}

bool BatchPlot::OnHeader(const cli::Record& header, const cli::TemperatureColumns&,
                         std::string& error)
{
    if (!groupName_)
        return true;
    // The name as written; failing that, the one column that matches it in
    // another letter case.
    std::optional<std::size_t> loose;
    // An exact match returns at once, even after loose ones: with columns "Sample" and "sample",
    // --group sample takes the second, while --group SAMPLE counts two loose matches and fails.
    int looseCount = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == *groupName_) {
            groupColumn_ = i;
            return true;
        }
        if (EqualsIgnoringCase(header[i], *groupName_)) {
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

void BatchPlot::OnRow(const cli::Record& row, const cli::RowResult& result)
{
    if (!result.computed()) {
        data_.CountNotPlotted();
        return;
    }
    const double xSd = result.sd ? result.sd->xNaCl : NAN;
    const double sSd = result.sd ? result.sd->salinity : NAN;
    // A row too short to reach the group column yields an empty cell instead of an index past its
    // end.
    const std::string_view group =
        groupColumn_ && *groupColumn_ < row.size() ? row[*groupColumn_] : std::string_view();
    data_.Add(result.xNaCl, result.salinity, xSd, sSd, group);
}

bool BatchPlot::OnEnd(std::string& error)
{
    // A path whose ending names no known format is written as SVG.
    if (!WritePlot(data_, plotOptions_, PlotFormatOf(path_).value_or(PlotFormat::Svg), file_.fd(),
                   path_, &error)) {
        file_.Discard();
        return false;
    }
    if (!file_.Commit()) {
        error = file_.error();
        return false;
    }
    return true;
}

}  // namespace quenwell::plot
