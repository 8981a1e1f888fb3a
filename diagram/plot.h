// Diagrams of computed inclusions, for quenwell-batch --plot.
//
// The caller collects one PlotPoint per computed row into PlotData (points.h)
// and calls WritePlot once at the end. geometry.h holds what is drawn in data
// coordinates and the data-to-page mapping; painter.cpp paints it with
// QPainter; this file's function chooses the device for the format and
// writes it to a file the caller opened. No display is needed.
#pragma once

#include <string>

#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

/// Paints the diagram in `format` and writes it to the open descriptor fd,
/// which stays open; the caller owns the file (its name, its temporary
/// name, its removal on failure). Every write is checked: a failed one (a
/// full disk, a file-size limit, a closed pipe) makes the call return false
/// with a one-line message in *error that names `name`, as does a size out
/// of range. Creates a QGuiApplication on the offscreen platform when none
/// exists and QT_QPA_PLATFORM is unset.
bool WritePlot(const PlotData& data, const PlotOptions& options, PlotFormat format, int fd,
               const std::string& name, std::string* error);

}  // namespace quenwell::diagram
