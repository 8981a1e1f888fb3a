// The diagrams' layouts: what each diagram draws, and where, on a Canvas.
//
// One layout per diagram (salinity_xnacl_layout.cpp, ternary_layout.cpp,
// th_salinity_layout.cpp, isochore_layout.cpp), built from the parts in layout_parts.h; each
// owns its extents, ticks, titles and legend. Every format is drawn from
// the same calls: svg_canvas.h writes them as SVG (the batch tool and the
// web page alike), qt_canvas.h paints them for PDF and PNG. A new diagram
// is one more layout file and one more PlotType.
#pragma once

#include <string>

#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

class Canvas;

/// The page is 3.5 inches wide, the width of a printed column, so that the
/// point sizes of the text are the sizes seen in print.
constexpr double kPageWidthPt = 252.0;
/// The narrowest page a diagram is laid out on for a screen: the frames
/// still have room for their axes and a legend.
constexpr double kMinScreenPageWidthPt = 180.0;

/// The page a diagram is laid out on, in points. Text keeps its point
/// sizes on any page: a narrower page, shown as wide, shows larger text.
struct Page {
    double width = kPageWidthPt;
    double height = 0.0;
};

/// The page of a diagram of `size` pixels laid out `widthPt` wide (a
/// printed column, kPageWidthPt, unless a screen asks for larger text),
/// its height by the size's aspect ratio.
Page PageOf(PlotSize size, double widthPt = kPageWidthPt);

/// The document's title: the diagram's title when one is given, else
/// "Quenwell diagram of NAME", NAME the input's file name (cleaned, "-"
/// for standard input).
std::string DocumentTitle(const PlotData& data, const PlotOptions& options = {});

/// Draws the whole diagram `options` ask for on `page` (the size in
/// `options` is the caller's business: `page` is already of it).
void DrawDiagram(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page);
/// The same with every other option at its default.
void DrawDiagram(Canvas& canvas, const PlotData& data, PlotType type, const Page& page);

}  // namespace quenwell::diagram
