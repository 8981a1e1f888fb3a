// The PNG diagrams of quenwell-batch live in a module of their own,
// loaded only by a run that asks for one: Qt then costs nothing to every
// other run (loading it took longer than reading 40,000 rows). The module
// and the program are built together from one tree; the program loads only
// a module whose build tag is its own.
#pragma once

#include <string>

#include "diagram/options.h"
#include "diagram/points.h"
#include "res/version.h"

namespace quenwell::cli {

/// The file name of the module, beside the program in the build tree.
inline constexpr const char* kPlotModuleName = "quenwell-batch-plot.so";
/// What the module exports: a function that returns its build tag, and one
/// of type PlotModuleWrite.
inline constexpr const char* kPlotModuleTagSymbol = "quenwell_batch_plot_tag";
inline constexpr const char* kPlotModuleWriteSymbol = "quenwell_batch_plot_write";

/// diagram::WritePlot, across the module's boundary.
using PlotModuleWrite = bool (*)(const diagram::PlotData& data,
                                 const diagram::PlotOptions& options,
                                 diagram::PlotFormat format, int fd, const std::string& name,
                                 std::string* error);

/// The tag of a build, the version and the compiler: the program's and the
/// module's must be equal.
inline constexpr const char* kPlotModuleTag = QUENWELL_VERSION_STRING " " __VERSION__;

}  // namespace quenwell::cli
