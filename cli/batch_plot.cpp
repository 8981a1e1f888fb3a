/*
 * Produces the --plot diagram in steps spread over a batch run. CheckTarget settles how to paint
 * and opens the output before any row is read, OnHeader picks the figures that suit the diagram
 * type, OnEnd paints them into the open descriptor, and OnCommit passes the commit on to the file.
 * The steps share file_, data_ and paint_ and must run in that order, because OnEnd uses data_ and
 * the descriptor without checking either. PNG is painted by a function loaded from a module at run
 * time, SVG and PDF by functions called directly.
 */
#include "cli/batch_plot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "diagram/pdf_canvas.h"
#include "diagram/svg_canvas.h"

#ifdef QUENWELL_HAVE_QT_PLOT
#include <dlfcn.h>

#include "cli/plot_module.h"
#endif

namespace quenwell::cli {

#ifdef QUENWELL_HAVE_QT_PLOT
namespace {

// Loads the module that paints PNG (plot_module.h), once: from
// beside the program (the build tree), else from where the package puts it.
// A module anyone but its owner may change, or one owned by another user
// than root or the one running, is not loaded.
Result<PlotModuleWrite> LoadPlotModule()
{
    static PlotModuleWrite loaded = nullptr;  // never unloaded: Qt keeps state until the exit
    if (loaded)
        return loaded;
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length it returns. For
    // /opt/q/bin/quenwell-batch the directory is /opt/q/bin; when the link cannot be read, the
    // path is empty, no slash is found and the current directory stands in.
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
        // A place that stat cannot examine is passed over, but a module that is found and then
        // refused ends the search with its reason: the second place is not tried after it.
        const auto refuse = [&](const std::string& why) -> Result<PlotModuleWrite> {
            return Error{"--plot: PNG diagrams need the module '" + place + "', " + why};
        };
        // Tested before dlopen, because loading a library already runs its initialisers.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != 0 && st.st_uid != geteuid()))
            return refuse("which others than its owner may change, or another user owns");
        // RTLD_NOW resolves the module's functions here, so a missing symbol becomes an error now
        // instead of ending the process at a first call during painting.
        void* const module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            return refuse(std::string("which cannot be loaded: ") + (why ? why : "unknown error"));
        }
        using Tag = const char* (*)();
        const auto tag = reinterpret_cast<Tag>(dlsym(module, kPlotModuleTagSymbol));
        const auto write = reinterpret_cast<PlotModuleWrite>(dlsym(module, kPlotModuleWriteSymbol));
        // The tag must match before the write function is handed out: the cast from dlsym's
        // pointer cannot check the signature, and a call through a wrong one is undefined.
        if (!tag || !write || std::strcmp(tag(), kPlotModuleTag) != 0) {
            dlclose(module);
            return refuse("which is from another build of quenwell-batch");
        }
        // Only success is remembered; after a refusal the next call searches again.
        loaded = write;
        return loaded;
    }
    return Error{"--plot: PNG diagrams need the module '" + places[1] +
                 "', which is not there (an .svg or .pdf diagram needs none)"};
}

}  // namespace
#endif

BatchPlot::BatchPlot(const Options& options)
    : path_(options.plot.value_or(std::string())),
      plotOptions_{options.plotType.value_or(diagram::PlotType::SalinityXNaCl),
                   options.plotSize.value_or(diagram::kDefaultPlotSize), options.plotTitle,
                   options.plotX, options.plotY},
      inputName_(options.input)
{
}

Status BatchPlot::CheckTarget()
{
    // A path whose format is not recognised passes here as SVG and PDF do, leaving paint_ null;
    // OnEnd then draws it as SVG.
    if (diagram::PlotFormatOf(path_) == diagram::PlotFormat::Png) {
#ifdef QUENWELL_HAVE_QT_PLOT
        const Result<PlotModuleWrite> module = LoadPlotModule();
        if (!module)
            return module.error();
        paint_ = *module;
#else
        return Error{"--plot: PNG diagrams are not available in this build (it was built "
                     "without Qt); an .svg or .pdf diagram is"};
#endif
    }
    // The input is compared by the file itself: opened here only for that.
    const bool fromStdin = inputName_ == "-";
    // A failed open is not reported here; the negative descriptor is handed to Create as it is.
    // Only a descriptor opened here is closed afterwards, since standard input has still to be
    // read.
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
    const bool isochores = plotOptions_.type == diagram::PlotType::Isochores;
    // This points into the table's figures, which keep filling while the rows stream through, so
    // they must stay alive until OnEnd has drawn them.
    data_ = !table.figures ? nullptr
            : isochores    ? table.figures->isochores()
                           : table.figures->points();
    if (!data_)
        return Error{"the table was set up without its diagram"};
    // The system changes only the wording: with H2O-NaCl the diagram type may be the default, so
    // the message explains an option the user may not have typed.
    if (plotOptions_.type == diagram::PlotType::ThSalinity && !table.figures->hasTh())
        return Error{std::string(data_->naclOnly()
                                     ? "an H2O-NaCl table is drawn against Th (--plot-type "
                                       "th-salinity, the default with --system h2o-nacl): it"
                                     : "--plot-type th-salinity") +
                     " needs a Th column (Th, Th(LV), Th_tot, Th tot, Thtot or Th-tot) or one "
                     "named with --stat COLUMN"};
    if (isochores && !table.layout.heating)
        return Error{"--plot-type isochores draws the heating stage's isochores: add --heating"};
    return Ok();
}

Status BatchPlot::OnEnd()
{
    std::string error;
    const diagram::PlotFormat format =
        diagram::PlotFormatOf(path_).value_or(diagram::PlotFormat::Svg);
    const bool written =
        format == diagram::PlotFormat::Png && paint_
            ? paint_(*data_, plotOptions_, format, file_.fd(), path_, &error)
        : format == diagram::PlotFormat::Pdf
            ? diagram::WritePdfPlot(*data_, plotOptions_, file_.fd(), path_, &error)
            : diagram::WriteSvgPlot(*data_, plotOptions_, file_.fd(), path_, &error);
    // A painter can fail after writing part of the diagram, so the file is discarded instead of
    // finished.
    if (!written) {
        file_.Discard();
        return Error{error};
    }
    return file_.Finish();
}

Status BatchPlot::OnCommit() { return file_.Commit(); }

}  // namespace quenwell::cli
