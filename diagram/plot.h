// Diagrams of computed inclusions, for quenwell-batch --plot.
//
// The caller collects one PlotPoint per computed row into PlotData (points.h)
// and calls WritePlot once at the end. layout.h lays each diagram out on a
// canvas; this file's function picks the back end for the format (SVG
// and PDF without Qt, QPainter for PNG) and writes to a file the caller
// opened. No display is needed.
#pragma once

#include <string>

#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

/// Draws the diagram in `format` and writes it to the open descriptor fd,
/// which stays open; the caller owns the file (its name, its temporary
/// name, its removal on failure). Every write is checked: a failed one (a
/// full disk, a file-size limit, a closed pipe) makes the call return false
/// with a one-line message in *error that names `name`, as does a size out
/// of range. For PNG, creates a QGuiApplication on the offscreen platform when none
/// exists and QT_QPA_PLATFORM is unset.
bool WritePlot(const PlotData& data, const PlotOptions& options, PlotFormat format, int fd,
               const std::string& name, std::string* error);

}  // namespace quenwell::diagram
