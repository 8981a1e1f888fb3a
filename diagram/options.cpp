/*
 * Turns the texts of the plot options into typed values and checks them against what each diagram
 * can show. The parsers return nullopt for a text they refuse, while the two functions that report
 * a problem return an empty string when there is none. An axis range takes two steps:
 * ParseAxisRange checks its form without knowing the diagram, then AxisRangeProblem holds it
 * against the limits that XAxisLimits or YAxisLimits gives for that diagram type and heating
 * model. The functions share no state.
 */
#include "diagram/options.h"

#include <cmath>
#include <utility>

#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/text/number_text.h"
#include "core/text/words.h"
#include "diagram/geometry.h"

namespace quenwell::diagram {
namespace {

// Reads 1 to 5 decimal digits and nothing else.
std::optional<int> ReadSide(std::string_view text)
{
    // Five digits give at most 99999, so the sum below cannot overflow an int. The empty test
    // refuses a missing side, as in "x840".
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
    // The text is split at the first x, so a second one ends up in the height and ReadSide refuses
    // it: "300x400x5" leaves "400x5".
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> w = ReadSide(text.substr(0, x));
    const std::optional<int> h = ReadSide(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    if (*w < kMinPlotSide || *w > kMaxPlotSide || *h < kMinPlotSide || *h > kMaxPlotSide)
        return std::nullopt;
    // Doubling both sides keeps the ratio test in whole numbers, with both ends allowed: a width
    // of 1050 takes heights from 525 to 1575.
    if (2 * *h < *w || 2 * *h > 3 * *w)
        return std::nullopt;
    return PlotSize{*w, *h};
}

std::string PlotSizeProblem(PlotSize size)
{
    // Only the sides are tested, not their ratio: 300x8000 passes here, though ParsePlotSize
    // refuses it.
    if (size.width < kMinPlotSide || size.width > kMaxPlotSide || size.height < kMinPlotSide ||
        size.height > kMaxPlotSide)
        return "diagram size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " is out of range";
    return {};
}

std::optional<AxisRange> ParseAxisRange(std::string_view text, std::string* problem)
{
    // The reason is written only when the caller gave somewhere to put it; on success `problem` is
    // left untouched.
    const auto fail = [&](std::string why) -> std::optional<AxisRange> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // A colon parts the two; a minus sign may lead either.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        return fail("must be MIN:MAX, two numbers with a colon between, not '" +
                    std::string(text) + "'");
    const std::optional<double> low = ParseNumber(text.substr(0, colon));
    const std::optional<double> high = ParseNumber(text.substr(colon + 1));
    if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high))
        return fail("must be MIN:MAX, two numbers with a colon between, not '" +
                    std::string(text) + "'");
    // Equal ends are refused too, since "5:5" would leave an axis of no width.
    if (!(*low < *high))
        return fail("must have MIN below MAX, not '" + std::string(text) + "'");
    return AxisRange{*low, *high};
}

AxisLimits XAxisLimits(PlotType type, HeatingModel model)
{
    switch (type) {
    case PlotType::SalinityXNaCl: return {"XNaCl", 0.0, 1.0};
    // The null quantity of a default AxisLimits is how AxisRangeProblem knows that the diagram has
    // no such axis.
    case PlotType::Ternary: return {};
    case PlotType::ThSalinity: return {"Th (degrees C)", -100.0, 1000.0};
    case PlotType::Isochores:
        return {"temperature (degrees C)", 0.0,
                model == HeatingModel::Driesner ? eos::brine::kHighestTemperature
                                                : kHighestIsochoreTh};
    }
    return {};
}

AxisLimits YAxisLimits(PlotType type, HeatingModel model)
{
    switch (type) {
    case PlotType::SalinityXNaCl: return {"salinity (wt.%)", 0.0, kSalinityAxisMax};
    case PlotType::Ternary: return {};
    case PlotType::ThSalinity: return {"salinity (wt.%)", 0.0, 100.0};
    case PlotType::Isochores:
        return {"pressure (bar)", 0.0,
                model == HeatingModel::Driesner ? eos::brine::kHighestPressure
                                                : kHighestIsochorePressure};
    }
    return {};
}

std::string AxisRangeProblem(const AxisRange& range, const AxisLimits& limits, PlotType type)
{
    // These repeat the names in kPlotTypeNames, so a change to one must be made in both.
    const char* const diagram = type == PlotType::SalinityXNaCl ? "salinity-xnacl"
                                : type == PlotType::Ternary     ? "ternary"
                                : type == PlotType::ThSalinity  ? "th-salinity"
                                                                : "isochores";
    // This test must come first: the message below appends `quantity` to a string, which must not
    // be done with a null pointer.
    if (!limits.quantity)
        return std::string("does not apply to the ") + diagram + " diagram, which has no such axis";
    // The limits themselves are allowed, so 0 to 1 passes for XNaCl.
    if (range.low >= limits.lowest && range.high <= limits.highest)
        return {};
    return std::string("must lie within what the ") + diagram + " diagram shows: " +
           limits.quantity + " from " + FormatGeneral(limits.lowest) + " to " +
           FormatGeneral(limits.highest) + ", not " + FormatGeneral(range.low) + " to " +
           FormatGeneral(range.high);
}

std::optional<PlotFormat> PlotFormatOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "run.svg/plot" has no extension.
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
