#include "cli/batch_plot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "cli/header_message.h"
#include "diagram/svg_canvas.h"
#include "table/columns.h"
#include "table/systems.h"
#include "table/heating_columns.h"

#ifdef QUENWELL_HAVE_QT_PLOT
#include <dlfcn.h>

#include "cli/plot_module.h"
#endif

namespace quenwell::cli {

#ifdef QUENWELL_HAVE_QT_PLOT
namespace {

// Loads the module that paints PDF and PNG (plot_module.h), once: from
// beside the program (the build tree), else from where the package puts it.
// A module anyone but its owner may change, or one owned by another user
// than root or the one running, is not loaded.
Result<PlotModuleWrite> LoadPlotModule()
{
    static PlotModuleWrite loaded = nullptr;  // never unloaded: Qt keeps state until the exit
    if (loaded)
        return loaded;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string places[] = {dir + "/" + kPlotModuleName,
                                  dir + "/" + QUENWELL_PLOT_MODULE_FROM_BIN};
    for (const std::string& place : places) {
        struct stat st {};
        if (stat(place.c_str(), &st) != 0)
            continue;
        const auto refuse = [&](const std::string& why) -> Result<PlotModuleWrite> {
            return Error{"--plot: PDF and PNG diagrams need the module '" + place + "', " + why};
        };
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != 0 && st.st_uid != geteuid()))
            return refuse("which others than its owner may change, or another user owns");
        void* const module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            return refuse(std::string("which cannot be loaded: ") + (why ? why : "unknown error"));
        }
        using Tag = const char* (*)();
        const auto tag = reinterpret_cast<Tag>(dlsym(module, kPlotModuleTagSymbol));
        const auto write = reinterpret_cast<PlotModuleWrite>(dlsym(module, kPlotModuleWriteSymbol));
        if (!tag || !write || std::strcmp(tag(), kPlotModuleTag) != 0) {
            dlclose(module);
            return refuse("which is from another build of quenwell-batch");
        }
        loaded = write;
        return loaded;
    }
    return Error{"--plot: PDF and PNG diagrams need the module '" + places[1] +
                 "', which is not there (an .svg diagram needs none)"};
}

}  // namespace
#endif

BatchPlot::BatchPlot(const Options& options, const BatchSummary* summary)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(diagram::PlotType::SalinityXNaCl),
                   options.plotSize.value_or(diagram::kDefaultPlotSize)},
      inputName_(options.input),
      groupName_(options.group),
      data_(options.input, options.group.value_or(std::string())),
      summary_(summary)
{
    data_.SetTrapping(options.trapT, options.trapP);
    data_.SetNaClOnly(!table::TableSystemOf(options.system).twoSalts);
    data_.SetHeatingModel(options.eos.value_or(table::kDefaultHeatingModel));
}

Status BatchPlot::CheckTarget()
{
    if (diagram::PlotFormatOf(path_) != diagram::PlotFormat::Svg) {
#ifdef QUENWELL_HAVE_QT_PLOT
        const Result<PlotModuleWrite> module = LoadPlotModule();
        if (!module)
            return module.error();
        paint_ = *module;
#else
        return Error{"--plot: PDF and PNG diagrams are not available in this build (it was built "
                     "without Qt); an .svg diagram is"};
#endif
    }
    // The input is compared by the file itself: opened here only for that.
    const bool fromStdin = inputName_ == "-";
    const int inputFd = fromStdin ? STDIN_FILENO : open(inputName_.c_str(), O_RDONLY | O_CLOEXEC);
    Status created = file_.Create(path_, inputFd);
    if (!fromStdin && inputFd >= 0)
        close(inputFd);
    if (!created)
        return Error{"--plot: " + created.error().message};
    return Ok();
}

Status BatchPlot::OnHeader(const TableStart& table)
{
    if (plotOptions_.type == diagram::PlotType::ThSalinity) {
        const std::optional<std::string> th = summary_ ? summary_->firstColumnName() : std::nullopt;
        if (!th)
            return Error{std::string(data_.naclOnly()
                                         ? "an H2O-NaCl table is drawn against Th (--plot-type "
                                           "th-salinity, the default with --system h2o-nacl): it"
                                         : "--plot-type th-salinity") +
                         " needs a Th column (Th, Th(LV), Th_tot, Th tot, Thtot or Th-tot) or one "
                         "named with --stat COLUMN"};
        data_.SetThName(*th);
    }
    if (plotOptions_.type == diagram::PlotType::Isochores) {
        if (!table.layout.heating)
            return Error{"--plot-type isochores draws the heating stage's isochores: add --heating"};
    }
    if (!groupName_)
        return Ok();
    const table::GroupSearch search = table::FindGroupColumn(table.header, *groupName_);
    if (!search.column)
        return Error{HeaderMessage(*search.error)};
    groupColumn_ = search.column;
    return Ok();
}

void BatchPlot::OnRow(const Record& row, const table::RowResult& result)
{
    if (!result.computed()) {
        data_.CountNotPlotted();
        return;
    }
    const std::string_view group =
        groupColumn_ && *groupColumn_ < row.size() ? row[*groupColumn_] : std::string_view();
    if (plotOptions_.type == diagram::PlotType::Isochores) {
        // Withheld heating values leave the row counted as not plotted; a
        // row homogenizing by halite dissolution brings its Tm-halite.
        const table::HeatingResult& h = result.heating;
        data_.AddIsochore(result[table::Quantity::kSalinity], h.th, h.values.ph, h.values.slope,
                          group, result.DissolutionTmHalite());
        return;
    }
    const double xSd = result.sd ? result.sd->xNaCl : NAN;
    const double sSd = result.sd ? result.sd->salinity : NAN;
    const double th = plotOptions_.type == diagram::PlotType::ThSalinity
                          ? summary_->FirstColumnValue(row).value_or(NAN)
                          : NAN;
    data_.Add(result[table::Quantity::kXNaCl], result[table::Quantity::kSalinity], xSd, sSd,
              group, th);
}

Status BatchPlot::OnEnd()
{
    std::string error;
    const diagram::PlotFormat format =
        diagram::PlotFormatOf(path_).value_or(diagram::PlotFormat::Svg);
    const bool written =
        paint_ && format != diagram::PlotFormat::Svg
            ? paint_(data_, plotOptions_, format, file_.fd(), path_, &error)
            : diagram::WriteSvgPlot(data_, plotOptions_, file_.fd(), path_, &error);
    if (!written) {
        file_.Discard();
        return Error{error};
    }
    return file_.Finish();
}

Status BatchPlot::OnCommit() { return file_.Commit(); }

}  // namespace quenwell::cli
