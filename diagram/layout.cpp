#include "diagram/layout.h"

#include "diagram/canvas.h"
#include "diagram/layout_parts.h"
#include "diagram/text.h"

namespace quenwell::diagram {

Page PageOf(PlotSize size, double widthPt)
{
    return {widthPt, widthPt * size.height / size.width};
}

std::string DocumentTitle(const PlotData& data)
{
    const std::string name = CleanText(data.inputName().empty() ? "-" : data.inputName());
    return "Quenwell diagram of " + name.substr(name.rfind('/') + 1);
}

void DrawDiagram(Canvas& canvas, const PlotData& data, PlotType type, const Page& page)
{
    canvas.Polygon(Corners({0, 0, page.width, page.height}), Brush{}, std::nullopt);
    DrawTitleLine(canvas, data, type, page.width);
    switch (type) {
    case PlotType::Ternary:
        DrawTernary(canvas, data, page);
        break;
    case PlotType::ThSalinity:
        DrawThSalinity(canvas, data, page);
        break;
    case PlotType::Isochores:
        DrawIsochores(canvas, data, page);
        break;
    case PlotType::SalinityXNaCl:
        DrawSalinityXNaCl(canvas, data, page);
        break;
    }
}

}  // namespace quenwell::diagram
