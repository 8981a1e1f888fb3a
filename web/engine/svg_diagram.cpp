/*
 * Draws a table's inclusions as an SVG document held in one string: salinity against XNaCl in
 * DiagramSvg, salinity against Th in ThSalinitySvg. Both take the plot area from PlotFrame, build
 * a projection from data values to page units, begin the document with OpenPage and append
 * elements back to front, since SVG paints in document order. Points that would look the same are
 * merged before the error bars and markers are written. Names from the table must pass through
 * XmlText, because Text writes what it is given as it stands.
 */
#include "web/engine/svg_diagram.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/number_text.h"
#include "diagram/geometry.h"
#include "diagram/style.h"
#include "diagram/th_salinity.h"

namespace quenwell::web {
namespace {

using diagram::DataPoint;
using diagram::PagePoint;

// Page units of the viewBox. OpenPage gives the document twice these as its size, 720 by 600, so
// one unit shows as two pixels at full size.
constexpr double kPageWidth = 360.0;
constexpr double kPageHeight = 300.0;
// Also the scale of the other marker shapes and of the mean crosses, whose arms are 2.2 * 2.6 =
// 5.72 units long.
constexpr double kMarkerRadius = 2.6;

std::string Number(double v) { return FormatFixed(v, 2); }

std::string Colour(std::uint32_t rgb)
{
    // '#', six digits and the closing zero fill the eight bytes exactly; the mask to 24 bits is
    // what keeps it to six digits. 0x00ff00 gives "#00ff00".
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

std::string Points(const std::vector<DataPoint>& points, const diagram::Projection& p)
{
    std::string out;
    for (const DataPoint& d : points) {
        const PagePoint q = p.Map(d);
        if (!out.empty())
            out += ' ';
        out += Number(q.x) + "," + Number(q.y);
    }
    return out;
}

// "-5" as "−5 °C", with a real minus sign.
std::string Temperature(double t)
{
    std::string s = FormatGeneral(t, 4);
    if (!s.empty() && s[0] == '-')
        s.replace(0, 1, "\u2212");
    return s + " \u00b0C";
}

// A tick label with a real minus sign.
std::string Signed(std::string s)
{
    if (!s.empty() && s[0] == '-')
        s.replace(0, 1, "\u2212");
    return s;
}

// `escaped` goes in unchanged, so it may hold markup such as a tspan, but must have been through
// XmlText if it came from the table. y is the baseline. `extra` follows the closing quote of
// font-size directly and so has to begin with a space.
void Text(std::string& svg, double x, double y, const std::string& escaped, const char* anchor,
          double size, const char* extra = "")
{
    svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"" + Number(size) + "\"" + extra + ">" + escaped + "</text>\n";
}

void Marker(std::string& svg, PagePoint at, std::size_t group)
{
    const std::string fill = "fill=\"" + Colour(diagram::GroupColour(group)) +
                             "\" stroke=\"#ffffff\" stroke-width=\"0.5\"";
    const double r = kMarkerRadius, x = at.x, y = at.y;
    // Corners are offsets from the centre in marker radii, with y growing downwards, so -1.25 is
    // above it. An upward triangle at (100, 50) has its tip at 50 - 1.25 * 2.6 = 46.75 and its
    // base at 50 + 0.75 * 2.6 = 51.95.
    auto polygon = [&](std::initializer_list<std::pair<double, double>> corners) {
        std::string pts;
        for (auto [dx, dy] : corners)
            pts += (pts.empty() ? "" : " ") + Number(x + dx * r) + "," + Number(y + dy * r);
        svg += "<polygon points=\"" + pts + "\" " + fill + "/>\n";
    };
    switch (diagram::GroupShape(group)) {
    case diagram::Shape::Circle:
        svg += "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(r) +
               "\" " + fill + "/>\n";
        break;
    case diagram::Shape::Square:
        polygon({{-0.9, -0.9}, {0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}});
        break;
    case diagram::Shape::TriangleUp:
        polygon({{0, -1.25}, {1.1, 0.75}, {-1.1, 0.75}});
        break;
    case diagram::Shape::Diamond:
        polygon({{0, -1.25}, {1.1, 0}, {0, 1.25}, {-1.1, 0}});
        break;
    case diagram::Shape::TriangleDown:
        polygon({{0, 1.25}, {1.1, -0.75}, {-1.1, -0.75}});
        break;
    }
}

// Decodes one UTF-8 character at text[i]; returns its length, or 0 when the
// bytes there are not UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length. 0xc0 and 0xc1 could only begin overlong forms, and bytes
    // above 0xf4 only values past 0x10ffff, so neither is accepted; nor is a continuation byte
    // standing first.
    std::size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 88 92 cp goes 0x2, 0x88, 0x2212, which is
        // the minus sign.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Overlong forms, values past the end of Unicode and UTF-16 surrogates are refused. E0 80 80,
    // for one, decodes to 0, which must be written as a single byte. cp has been changed by now,
    // so a caller must go by the returned length.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

}  // namespace

// Cuts to maxChars characters, not bytes, and makes the rest fit for XML text and for attribute
// values in either kind of quotes. An escaped character still counts as one.
std::string XmlText(std::string_view text, std::size_t maxChars)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before a character is read, so the ellipsis comes just when something is left
        // over: with a limit of 24, a name of 24 characters stays whole and one of 25 gets 24 and
        // the ellipsis.
        if (chars == maxChars) {
            out += "\u2026";
            break;
        }
        std::uint32_t cp = 0;
        const std::size_t n = DecodeUtf8(text, i, cp);
        std::string_view piece = text.substr(i, n);
        // A bad byte is passed over alone, so the loop always moves on and reading picks up again
        // at the next byte.
        i += n == 0 ? 1 : n;
        ++chars;
        // XML 1.0 allows no control characters below 0x20 but tab, LF and CR, not even as
        // references, and one of them makes the whole document malformed. n == 0 is tested first,
        // as cp means nothing then.
        if (n == 0 || (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') ||
            (cp >= 0x7f && cp < 0xa0) || cp == 0xfffe || cp == 0xffff) {
            out += "\ufffd";
            continue;
        }
        switch (cp) {
        case '\t': case '\n': case '\r': out += ' '; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.append(piece);
        }
    }
    return out;
}

// The groups' markers and names, from (x, y) down; those that do not fit
// are counted.
void Legend(std::string& svg, const diagram::PlotData& data, double x, double y)
{
    const std::string label = " fill=\"" + Colour(diagram::kLabelColour) + "\"";
    Text(svg, x, y, XmlText(data.groupColumn(), 24), "start", 7.5, " font-weight=\"bold\"");
    const std::vector<std::string>& groups = data.groups();
    // With rows 9 units apart, 24 of them below a heading at y = 36 end at 252, and the line for
    // the rest stands at 261, still on the page of 300.
    constexpr std::size_t kRows = 24;
    for (std::size_t g = 0; g < groups.size() && g < kRows; ++g) {
        y += 9;
        Marker(svg, {x + 3, y - 2.5}, g);
        Text(svg, x + 9, y, groups[g].empty() ? "(empty)" : XmlText(groups[g], 24), "start", 7);
    }
    // y still stands at the last row drawn; 30 groups give "+ 6 more".
    if (groups.size() > kRows)
        Text(svg, x, y + 9, "+ " + std::to_string(groups.size() - kRows) + " more", "start", 7,
             label.c_str());
}

// Where a diagram's plot area lies: narrower when a legend stands beside it.
diagram::PageRect PlotFrame(const diagram::PlotData& data)
{
    // The callers test the same condition to draw the legend, so the two must agree. With a legend
    // the plot ends at 46 + 210 = 256 and the legend starts at 286, which leaves it 74 units;
    // without one the plot reaches 316.
    const bool legend = data.grouped() && !data.groups().empty();
    return {46.0, 30.0, legend ? 210.0 : 270.0, 226.0};
}

// An SVG document begun on a white page, with `what` and the number of
// inclusions drawn (and of those left out, `missing`, as `why`) for its
// title, also written at the top of the page.
std::string OpenPage(const char* what, std::size_t drawn, std::size_t missing, const char* why)
{
    std::string svg;
    svg.reserve(65536);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           Number(kPageWidth * 2) + "\" height=\"" + Number(kPageHeight * 2) +
           "\" viewBox=\"0 0 " + Number(kPageWidth) + " " + Number(kPageHeight) +
           "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
    // Gives "3 inclusions, 2 not computed", or "1 inclusion" when none is left out. `what` and
    // `why` are not escaped, so they must be plain words fit for XML.
    std::string title = std::string(what) + ": " + std::to_string(drawn) +
                        (drawn == 1 ? " inclusion" : " inclusions");
    if (missing > 0)
        title += ", " + std::to_string(missing) + " " + why;
    svg += "<title>" + title + "</title>\n";
    // First of the shapes, as it would cover whatever came before it. The caller has to add the
    // closing svg tag.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    Text(svg, kPageWidth / 2, 16, title, "middle", 9, " font-weight=\"bold\"");
    return svg;
}

// The layers go in this order: grey and white ground, axes, curves, frame, error bars, markers,
// legend. Moving one changes what it covers.
std::string DiagramSvg(const diagram::PlotData& data)
{
    const bool legend = data.grouped() && !data.groups().empty();
    const diagram::PageRect frame = PlotFrame(data);
    const diagram::XNaClSalinityProjection p(frame);
    const double right = frame.left + frame.width, bottom = frame.top + frame.height;

    // The title counts every point, including those merged further down.
    std::string svg = OpenPage("Salinity against XNaCl", data.points().size(), data.notPlotted(),
                               "not computed");

    // Outside the range in grey, the range in white behind a dashed border.
    svg += "<rect x=\"" + Number(frame.left) + "\" y=\"" + Number(frame.top) + "\" width=\"" +
           Number(frame.width) + "\" height=\"" + Number(frame.height) + "\" fill=\"" +
           Colour(diagram::kOutsideColour) + "\"/>\n";
    svg += "<polygon points=\"" + Points(diagram::RangeBorder(), p) +
           "\" fill=\"#ffffff\" stroke=\"" + Colour(diagram::kBorderColour) +
           "\" stroke-width=\"0.6\" stroke-dasharray=\"3 2\"/>\n";

    // Axes, ticks and their labels.
    const std::string label = " fill=\"" + Colour(diagram::kLabelColour) + "\"";
    // Ticks are counted in whole numbers and divided, so no rounding error builds up and 1.0 is
    // reached exactly.
    for (int i = 0; i <= 5; ++i) {
        const double x = i / 5.0;
        const PagePoint q = p.Map({x, 0.0});
        svg += "<line x1=\"" + Number(q.x) + "\" y1=\"" + Number(bottom) + "\" x2=\"" +
               Number(q.x) + "\" y2=\"" + Number(bottom + 3) + "\" stroke=\"#000000\" stroke-width=\"0.6\"/>\n";
        Text(svg, q.x, bottom + 12, FormatFixed(x, 1), "middle", 8, label.c_str());
    }
    for (int s = 0; s <= 35; s += 5) {
        const PagePoint q = p.Map({0.0, static_cast<double>(s)});
        svg += "<line x1=\"" + Number(frame.left - 3) + "\" y1=\"" + Number(q.y) + "\" x2=\"" +
               Number(frame.left) + "\" y2=\"" + Number(q.y) + "\" stroke=\"#000000\" stroke-width=\"0.6\"/>\n";
        Text(svg, frame.left - 5, q.y + 3, std::to_string(s), "end", 8, label.c_str());
    }
    Text(svg, frame.left + frame.width / 2, bottom + 25, "XNaCl = NaCl/(NaCl+CaCl<tspan baseline-shift=\"sub\" font-size=\"6\">2</tspan>)", "middle", 8.5);
    svg += "<text transform=\"translate(" + Number(14) + "," + Number(frame.top + frame.height / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"8.5\">Salinity (wt.% NaCl+CaCl<tspan baseline-shift=\"sub\" font-size=\"6\">2</tspan>)</text>\n";

    // The isotherms, the cotectic and the NaCl-H2O side.
    for (const diagram::Isotherm& iso : diagram::TernaryIsotherms()) {
        svg += "<polyline points=\"" + Points(iso.points, p) + "\" fill=\"none\" stroke=\"" +
               Colour(diagram::kIsothermColour) + "\" stroke-width=\"0.5\"/>\n";
        if (!iso.points.empty()) {
            const PagePoint q = p.Map(iso.points.front());
            Text(svg, q.x + 2, q.y - 2, Temperature(iso.tmIce), "start", 6, label.c_str());
        }
    }
    svg += "<polyline points=\"" + Points(diagram::CotecticCurve(), p) +
           "\" fill=\"none\" stroke=\"" + Colour(diagram::kCurveColour) + "\" stroke-width=\"1.4\"/>\n";
    svg += "<polyline points=\"" + Points(diagram::NaClH2OSide(), p) +
           "\" fill=\"none\" stroke=\"" + Colour(diagram::kCurveColour) + "\" stroke-width=\"1\"/>\n";
    for (const diagram::SideMark& mark : diagram::NaClH2OSideMarks()) {
        const PagePoint q = p.Map(mark.point);
        svg += "<line x1=\"" + Number(q.x) + "\" y1=\"" + Number(q.y) + "\" x2=\"" + Number(q.x + 3) +
               "\" y2=\"" + Number(q.y) + "\" stroke=\"" + Colour(diagram::kCurveColour) + "\" stroke-width=\"0.6\"/>\n";
        Text(svg, q.x + 5, q.y + 2, Temperature(mark.tmIce), "start", 6, label.c_str());
    }
    svg += "<rect x=\"" + Number(frame.left) + "\" y=\"" + Number(frame.top) + "\" width=\"" +
           Number(frame.width) + "\" height=\"" + Number(frame.height) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.8\"/>\n";

    // Points that look alike on the page (same colour and shape, same
    // place and bars to a quarter of a unit) are drawn once, so a table of
    // a million rows gives a document a browser can show.
    std::vector<const diagram::PlotPoint*> drawn;
    {
        std::unordered_set<std::uint64_t> seen;
        // Quarter units, held to 0..4000, so each fits in the 12 bits the key gives it; a NaN
        // becomes 0 because fmax passes it over. 151.0 and 151.1 both give 604 and count as one
        // place, 151.2 gives 605.
        const auto quarter = [](double v) {
            return static_cast<std::uint64_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1000.0) * 4));
        };
        for (const diagram::PlotPoint& pt : data.points()) {
            const PagePoint q = p.Map({pt.xNaCl, pt.salinity});
            // A bar's length on the page is the distance between two mapped points; a deviation
            // that is not finite counts as no bar. The salinity one is subtracted the other way
            // round because page y grows downwards.
            const double barX = std::isfinite(pt.xNaClSd) ? p.Map({pt.xNaCl + pt.xNaClSd, 0}).x - p.Map({pt.xNaCl, 0}).x : 0;
            const double barY = std::isfinite(pt.salinitySd) ? p.Map({0, 0}).y - p.Map({0, pt.salinitySd}).y : 0;
            // From the low end: 12 bits each for the salinity bar, the XNaCl bar, y and x, then
            // the group. They do not overlap, so XOR joins them without loss. The group is taken
            // modulo the number of colour and shape pairs, so groups that look alike share a key.
            const std::uint64_t key =
                (static_cast<std::uint64_t>(pt.group % (diagram::kColourCount * diagram::kShapeCount)) << 48) ^
                (quarter(q.x) << 36) ^ (quarter(q.y) << 24) ^ (quarter(barX) << 12) ^ quarter(barY);
            if (seen.insert(key).second)
                drawn.push_back(&pt);
        }
    }

    // Error bars first, so that no bar crosses another point's marker.
    svg += "<g stroke-width=\"0.6\">\n";
    for (const diagram::PlotPoint* point : drawn) {
        const diagram::PlotPoint& pt = *point;
        const std::string stroke = "\" stroke=\"" + Colour(diagram::GroupColour(pt.group)) + "\"/>\n";
        auto bar = [&](DataPoint a, DataPoint b) {
            const PagePoint qa = p.Map(a), qb = p.Map(b);
            svg += "<line x1=\"" + Number(qa.x) + "\" y1=\"" + Number(qa.y) + "\" x2=\"" +
                   Number(qb.x) + "\" y2=\"" + Number(qb.y) + stroke;
        };
        if (std::isfinite(pt.xNaClSd) && pt.xNaClSd > 0.0)
            bar({pt.xNaCl - pt.xNaClSd, pt.salinity}, {pt.xNaCl + pt.xNaClSd, pt.salinity});
        if (std::isfinite(pt.salinitySd) && pt.salinitySd > 0.0)
            bar({pt.xNaCl, pt.salinity - pt.salinitySd}, {pt.xNaCl, pt.salinity + pt.salinitySd});
    }
    svg += "</g>\n";
    for (const diagram::PlotPoint* pt : drawn)
        Marker(svg, p.Map({pt->xNaCl, pt->salinity}), pt->group);

    if (legend)
        Legend(svg, data, right + 30, frame.top + 6);
    svg += "</svg>\n";
    return svg;
}

// The axes are fitted to the data, unlike the fixed ticks of the other diagram, so the extents of
// the groups are gathered before the projection is made.
std::string ThSalinitySvg(const diagram::PlotData& data)
{
    // Reversed infinities, so that the first group sets all four; if none does, thLow stays above
    // thHigh and the test below sees it.
    double thLow = INFINITY, thHigh = -INFINITY, salLow = INFINITY, salHigh = -INFINITY;
    std::size_t n = 0;
    for (const diagram::GroupExtent& e : data.extents()) {
        if (e.count == 0)
            continue;
        // n counts inclusions with a Th. With 10 computed, 7 of them with a Th, and 2 not
        // computed, the title says 7 inclusions, 2 + (10 - 7) = 5 not plotted.
        n += e.count;
        thLow = std::fmin(thLow, e.thMin);
        thHigh = std::fmax(thHigh, e.thMax);
        salLow = std::fmin(salLow, e.salinityMin);
        salHigh = std::fmax(salHigh, e.salinityMax);
    }
    if (!(thLow <= thHigh)) {  // nothing to draw: the axes still say what would be
        thLow = 100.0;
        thHigh = 500.0;
        salLow = 0.0;
        salHigh = diagram::kSalinityAxisMax;
    }
    const diagram::Axis thAxis = diagram::FitAxis(thLow, thHigh);
    const diagram::Axis salAxis = diagram::FitAxis(salLow, salHigh);
    const bool legend = data.grouped() && !data.groups().empty();
    const diagram::PageRect frame = PlotFrame(data);
    const diagram::ThSalinityProjection p(frame, thAxis, salAxis);
    const double right = frame.left + frame.width, bottom = frame.top + frame.height;

    // A computed inclusion without a Th has no place here either.
    std::string svg = OpenPage("Salinity against Th", n, data.notPlotted() + (data.points().size() - n),
                               "not plotted");

    // The grid, the ticks and their labels.
    const std::string label = " fill=\"" + Colour(diagram::kLabelColour) + "\"";
    const std::string grid = "\" stroke=\"" + Colour(diagram::kGridColour) + "\" stroke-width=\"0.35\"/>\n";
    for (double t : thAxis.Ticks()) {
        const PagePoint a = p.Map(t, salAxis.low), b = p.Map(t, salAxis.high);
        svg += "<line x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) + "\" x2=\"" + Number(b.x) +
               "\" y2=\"" + Number(b.y) + grid;
        svg += "<line x1=\"" + Number(a.x) + "\" y1=\"" + Number(bottom) + "\" x2=\"" + Number(a.x) +
               "\" y2=\"" + Number(bottom + 3) + "\" stroke=\"#000000\" stroke-width=\"0.6\"/>\n";
        Text(svg, a.x, bottom + 12, Signed(FormatFixed(t, thAxis.Decimals())), "middle", 8, label.c_str());
    }
    for (double v : salAxis.Ticks()) {
        const PagePoint a = p.Map(thAxis.low, v), b = p.Map(thAxis.high, v);
        svg += "<line x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) + "\" x2=\"" + Number(b.x) +
               "\" y2=\"" + Number(b.y) + grid;
        svg += "<line x1=\"" + Number(frame.left - 3) + "\" y1=\"" + Number(a.y) + "\" x2=\"" +
               Number(frame.left) + "\" y2=\"" + Number(a.y) + "\" stroke=\"#000000\" stroke-width=\"0.6\"/>\n";
        Text(svg, frame.left - 5, a.y + 3, Signed(FormatFixed(v, salAxis.Decimals())), "end", 8,
             label.c_str());
    }
    const std::string thName = data.thName().empty() ? std::string("Th") : XmlText(data.thName(), 24);
    Text(svg, frame.left + frame.width / 2, bottom + 25, thName + " (\u00b0C)", "middle", 8.5);
    svg += "<text transform=\"translate(" + Number(14) + "," + Number(frame.top + frame.height / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"8.5\">Salinity (wt.% NaCl+CaCl<tspan baseline-shift=\"sub\" font-size=\"6\">2</tspan>)</text>\n";
    Text(svg, frame.left + 2, frame.top + 8, "boxes: range of each group; +: its mean", "start", 6,
         label.c_str());

    // Each group's range as a lightly filled box, its mean as a cross.
    const std::vector<diagram::GroupExtent>& extents = data.extents();
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count == 0)
            continue;
        const PagePoint a = p.Map(extents[g].thMin, extents[g].salinityMax);
        const PagePoint b = p.Map(extents[g].thMax, extents[g].salinityMin);
        const std::string colour = Colour(diagram::GroupColour(g));
        // SVG wants the top left corner and sizes that are not negative, which fmin and fabs give
        // whichever way the corners map. A group of one inclusion has a box of no size, which SVG
        // does not draw.
        svg += "<rect x=\"" + Number(std::fmin(a.x, b.x)) + "\" y=\"" + Number(std::fmin(a.y, b.y)) +
               "\" width=\"" + Number(std::fabs(b.x - a.x)) + "\" height=\"" + Number(std::fabs(b.y - a.y)) +
               "\" fill=\"" + colour + "\" fill-opacity=\"0.1\" stroke=\"" + colour +
               "\" stroke-width=\"0.6\" stroke-dasharray=\"3 2\"/>\n";
    }
    // A second pass, so that no box covers another group's cross. A group of one is passed over,
    // as its mean is the inclusion itself.
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count < 2)
            continue;
        const PagePoint c = p.Map(extents[g].thMean, extents[g].salinityMean);
        const double r = 2.2 * kMarkerRadius;
        // The cross is drawn twice: white and 2.2 wide, then in colour and 1 wide, which leaves a
        // white edge of 0.6 on each side to set it off from the boxes.
        for (const auto& [stroke, width] : {std::pair<std::string, const char*>{"#ffffff", "2.2"},
                                            {Colour(diagram::GroupColour(g)), "1"}})
            svg += "<path d=\"M" + Number(c.x - r) + " " + Number(c.y) + "H" + Number(c.x + r) + "M" +
                   Number(c.x) + " " + Number(c.y - r) + "V" + Number(c.y + r) + "\" stroke=\"" + stroke +
                   "\" stroke-width=\"" + width + "\"/>\n";
    }

    // Points that look alike on the page are drawn once, as on the other
    // diagram.
    std::vector<const diagram::PlotPoint*> drawn;
    {
        std::unordered_set<std::uint64_t> seen;
        const auto quarter = [](double v) {
            return static_cast<std::uint64_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1000.0) * 4));
        };
        for (const diagram::PlotPoint& pt : data.points()) {
            // Without a finite Th there is no place on the x axis, and a NaN would end up in the
            // document's coordinates.
            if (!std::isfinite(pt.th))
                continue;
            const PagePoint q = p.Map(pt.th, pt.salinity);
            const double bar = std::isfinite(pt.salinitySd) ? q.y - p.Map(pt.th, pt.salinity + pt.salinitySd).y : 0;
            const std::uint64_t key =
                (static_cast<std::uint64_t>(pt.group % (diagram::kColourCount * diagram::kShapeCount)) << 48) ^
                (quarter(q.x) << 36) ^ (quarter(q.y) << 24) ^ quarter(bar);
            if (seen.insert(key).second)
                drawn.push_back(&pt);
        }
    }
    svg += "<g stroke-width=\"0.6\">\n";
    for (const diagram::PlotPoint* pt : drawn) {
        if (!std::isfinite(pt->salinitySd) || !(pt->salinitySd > 0.0))
            continue;
        const PagePoint a = p.Map(pt->th, pt->salinity - pt->salinitySd);
        const PagePoint b = p.Map(pt->th, pt->salinity + pt->salinitySd);
        svg += "<line x1=\"" + Number(a.x) + "\" y1=\"" + Number(a.y) + "\" x2=\"" + Number(b.x) +
               "\" y2=\"" + Number(b.y) + "\" stroke=\"" + Colour(diagram::GroupColour(pt->group)) + "\"/>\n";
    }
    svg += "</g>\n";
    for (const diagram::PlotPoint* pt : drawn)
        Marker(svg, p.Map(pt->th, pt->salinity), pt->group);
    // Last but for the legend, so the frame's line stays whole over the grid, boxes and markers.
    svg += "<rect x=\"" + Number(frame.left) + "\" y=\"" + Number(frame.top) + "\" width=\"" +
           Number(frame.width) + "\" height=\"" + Number(frame.height) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.8\"/>\n";
    if (legend)
        Legend(svg, data, right + 30, frame.top + 6);
    svg += "</svg>\n";
    return svg;
}

}  // namespace quenwell::web
