// Diagrams of computed inclusions, for quenwell-batch --plot.
//
// The caller collects one PlotPoint per computed row into PlotData (points.h)
// and calls WritePlot once at the end. geometry.h holds what is drawn in data
// coordinates and the data-to-page mapping; painter.cpp paints it with
// QPainter; this file's functions choose the device from the file name and
// write the file in one piece. No display is needed.
#pragma once

#include <string>

#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

/// Checks, before any work is done, that a diagram could be written to path:
/// its folder exists and is writable, and path is not a folder. Returns false
/// with a one-line message in *error when not. WritePlot checks again.
bool CanWritePlot(const std::string& path, std::string* error);

/// Writes the diagram to path, in the format its extension names. The file
/// appears complete or not at all: it is written beside the target under a
/// temporary name and renamed at the end, so an existing file is replaced
/// only by a whole diagram. Refuses to write over the input file. Creates a
/// QGuiApplication on the offscreen platform when none exists and
/// QT_QPA_PLATFORM is unset. Returns false with a one-line message in *error
/// (naming the path) when it cannot.
bool WritePlot(const PlotData& data, const PlotOptions& options,
               const std::string& path, std::string* error);

}  // namespace quenwell::diagram
