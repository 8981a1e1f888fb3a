// The module quenwell-batch loads for PNG diagrams (plot_module.h).
#include "cli/plot_module.h"

#include "diagram/plot.h"

#define QUENWELL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

QUENWELL_MODULE_EXPORT const char* quenwell_batch_plot_tag()
{
    return quenwell::cli::kPlotModuleTag;
}

QUENWELL_MODULE_EXPORT bool quenwell_batch_plot_write(const quenwell::diagram::PlotData& data,
                                                      const quenwell::diagram::PlotOptions& options,
                                                      quenwell::diagram::PlotFormat format, int fd,
                                                      const std::string& name, std::string* error)
{
    return quenwell::diagram::WritePlot(data, options, format, fd, name, error);
}

// The exported function has the type the program calls it by.
[[maybe_unused]] static constexpr quenwell::cli::PlotModuleWrite kWriteHasItsType =
    quenwell_batch_plot_write;
