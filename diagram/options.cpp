#include "diagram/options.h"

#include "core/text/words.h"

namespace quenwell::diagram {
namespace {

// Reads 1 to 5 decimal digits and nothing else.
std::optional<int> ReadSide(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<PlotType> ParsePlotType(std::string_view text)
{
    for (const PlotTypeName& t : kPlotTypeNames)
        if (EqualNoCase(text, t.name))
            return t.type;
    return std::nullopt;
}

std::optional<PlotSize> ParsePlotSize(std::string_view text)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> w = ReadSide(text.substr(0, x));
    const std::optional<int> h = ReadSide(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    if (*w < kMinPlotSide || *w > kMaxPlotSide || *h < kMinPlotSide || *h > kMaxPlotSide)
        return std::nullopt;
    if (2 * *h < *w || 2 * *h > 3 * *w)
        return std::nullopt;
    return PlotSize{*w, *h};
}

std::string PlotSizeProblem(PlotSize size)
{
    if (size.width < kMinPlotSide || size.width > kMaxPlotSide || size.height < kMinPlotSide ||
        size.height > kMaxPlotSide)
        return "diagram size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " is out of range";
    return {};
}

std::optional<PlotFormat> PlotFormatOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    const std::string_view ext = path.substr(dot + 1);
    if (dot == 0 || (slash != std::string_view::npos && dot == slash + 1))
        return std::nullopt;  // ".svg" alone is a hidden file's name, not an extension
    if (EqualNoCase(ext, "svg"))
        return PlotFormat::Svg;
    if (EqualNoCase(ext, "pdf"))
        return PlotFormat::Pdf;
    if (EqualNoCase(ext, "png"))
        return PlotFormat::Png;
    return std::nullopt;
}

}  // namespace quenwell::diagram
