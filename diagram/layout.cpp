/*
 * Fills the page's background on the bare canvas, then passes the title and the one layout chosen
 * by the plot type through a MarkingCanvas, so that text they draw is marked in the Occupancy the
 * layout also receives.
 */
#include "diagram/layout.h"

#include "diagram/canvas.h"
#include "diagram/layout_parts.h"
#include "diagram/text.h"

namespace quenwell::diagram {

Page PageOf(PlotSize size, double widthPt)
{
    return {widthPt, widthPt * size.height / size.width};
}

std::string DocumentTitle(const PlotData& data, const PlotOptions& options)
{
    if (options.title && !CleanText(*options.title).empty())
        return CleanText(*options.title);
    const std::string name = CleanText(data.inputName().empty() ? "-" : data.inputName());
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    return "Quenwell diagram of " + name.substr(name.rfind('/') + 1);
}

void DrawDiagram(Canvas& canvas, const PlotData& data, PlotType type, const Page& page)
{
    DrawDiagram(canvas, data, OptionsOf(type), page);
}

void DrawDiagram(Canvas& canvas, const PlotData& data, const PlotOptions& options, const Page& page)
{
    const PlotType type = options.type;
    canvas.Polygon(Corners({0, 0, page.width, page.height}), Brush{}, std::nullopt);
    Occupancy taken(page);
    MarkingCanvas marking(canvas, taken);
    // Drawn before the layout, so that the title's box is already taken when labels look for room.
    DrawTitleLine(marking, data, options, page.width);
    switch (type) {
    case PlotType::Ternary:
        DrawTernary(marking, data, options, page, taken);
        break;
    case PlotType::ThSalinity:
        DrawThSalinity(marking, data, options, page, taken);
        break;
    case PlotType::Isochores:
        DrawIsochores(marking, data, options, page, taken);
        break;
    case PlotType::SalinityXNaCl:
        DrawSalinityXNaCl(marking, data, options, page, taken);
        break;
    }
}

}  // namespace quenwell::diagram
