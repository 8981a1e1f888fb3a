#include "diagram/layout.h"

#include "diagram/canvas.h"
#include "diagram/layout_parts.h"
#include "diagram/text.h"

namespace quenwell::diagram {

double PageHeightPt(PlotSize size)
{
    return kPageWidthPt * size.height / size.width;
}

std::string DocumentTitle(const PlotData& data)
{
    const std::string name = CleanText(data.inputName().empty() ? "-" : data.inputName());
    return "Quenwell diagram of " + name.substr(name.rfind('/') + 1);
}

void DrawDiagram(Canvas& canvas, const PlotData& data, PlotType type, double pageHeightPt)
{
    canvas.Polygon(Corners({0, 0, kPageWidthPt, pageHeightPt}), Brush{}, std::nullopt);
    DrawTitleLine(canvas, data, type);
    switch (type) {
    case PlotType::Ternary:
        DrawTernary(canvas, data, pageHeightPt);
        break;
    case PlotType::ThSalinity:
        DrawThSalinity(canvas, data, pageHeightPt);
        break;
    case PlotType::Isochores:
        DrawIsochores(canvas, data, pageHeightPt);
        break;
    case PlotType::SalinityXNaCl:
        DrawSalinityXNaCl(canvas, data, pageHeightPt);
        break;
    }
}

}  // namespace quenwell::diagram
