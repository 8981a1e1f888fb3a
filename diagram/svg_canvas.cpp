/*
 * Builds one diagram as SVG text in a single string and writes finished bytes to a descriptor. The
 * constructor writes the head of the document, each drawing call appends its element at the end,
 * so later calls paint over earlier ones, and Finish closes the document and gives the string
 * away. The helpers append in place to the string they are passed, and numbers go through Put,
 * which keeps them short. A clip is an open group, so the count of open groups must match the tags
 * written for the XML to stay well formed.
 */
#include "diagram/svg_canvas.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/text/number_text.h"
#include "diagram/layout.h"
#include "diagram/marker.h"
#include "diagram/point_raster.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

// The layer's resolution: print quality for a figure of a column's width.
constexpr double kLayerDpi = 300.0;

// A coordinate to a hundredth of a point, without trailing zeros.
void Put(std::string& out, double v)
{
    // The string already holds the document so far, dots included, so the search for a decimal
    // point must begin at this number.
    const std::size_t start = out.size();
    AppendFixed(out, v, 2);
    if (out.find('.', start) == std::string::npos)
        return;
    // Only zeros after a decimal point may go, hence the return above: 12.50 becomes 12.5, and
    // 3.00 becomes 3 once its bare point is dropped too.
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
}

// An attribute ` name="value"`.
void PutAttr(std::string& out, const char* name, double v)
{
    out += ' ';
    out += name;
    out += "=\"";
    Put(out, v);
    out += '"';
}

void PutColourAttr(std::string& out, const char* name, std::uint32_t rgb)
{
    // Room for the hash sign, six digits and the terminating zero; the mask below keeps the value
    // to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    out += ' ';
    out += name;
    out += "=\"";
    out += text;
    out += '"';
}

void PutRectAttrs(std::string& out, const PageRect& r)
{
    PutAttr(out, "x", r.left);
    PutAttr(out, "y", r.top);
    PutAttr(out, "width", r.width);
    PutAttr(out, "height", r.height);
}

// Clean text (CleanText) as XML character data or an attribute value.
void PutEscaped(std::string& out, std::string_view text)
{
    // Each character is looked at once, so the ampersands of the replacements are not escaped
    // again. The bytes of multi-byte UTF-8 characters are all 0x80 or above and pass through
    // unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

void PutStroke(std::string& out, const Pen& pen)
{
    PutColourAttr(out, "stroke", pen.rgb);
    PutAttr(out, "stroke-width", pen.width);
    // Dashes and gaps grow with the line's width: a dashed pen 0.5 wide gets the pattern 2 1.
    if (pen.dashed) {
        out += " stroke-dasharray=\"";
        Put(out, 4 * pen.width);
        out += ' ';
        Put(out, 2 * pen.width);
        out += '"';
    }
}

void PutPoints(std::string& out, const std::vector<PagePoint>& points)
{
    out += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            out += ' ';
        Put(out, points[i].x);
        out += ',';
        Put(out, points[i].y);
    }
    out += '"';
}

// Turns each three bytes into four digits of six bits. A last group cut short is filled with zero
// bits, and '=' stands for each digit that carries no data: the single byte 0x4d gives TQ==.
std::string Base64(const std::string& bytes)
{
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The step through unsigned char matters where char is signed: a byte above 0x7f would
        // otherwise set the high bits of n and spoil its neighbours.
        const auto byte = [&](std::size_t k) {
            return k < bytes.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) : 0u;
        };
        const std::uint32_t n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

}  // namespace

// The viewBox repeats the page size without a unit, so one user unit is one point and the canvas
// calls can write page points unconverted.
SvgCanvas::SvgCanvas(double widthPt, double heightPt, std::string_view title)
{
    svg_.reserve(65536);
    svg_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "version=\"1.1\" width=\"";
    Put(svg_, widthPt);
    svg_ += "pt\" height=\"";
    Put(svg_, heightPt);
    svg_ += "pt\" viewBox=\"0 0 ";
    Put(svg_, widthPt);
    svg_ += ' ';
    Put(svg_, heightPt);
    svg_ += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n<title>";
    PutEscaped(svg_, CleanText(title));
    svg_ += "</title>\n";
}

void SvgCanvas::Line(PagePoint a, PagePoint b, const Pen& pen)
{
    svg_ += "<line";
    PutAttr(svg_, "x1", a.x);
    PutAttr(svg_, "y1", a.y);
    PutAttr(svg_, "x2", b.x);
    PutAttr(svg_, "y2", b.y);
    PutStroke(svg_, pen);
    svg_ += "/>\n";
}

void SvgCanvas::Polyline(const std::vector<PagePoint>& points, const Pen& pen)
{
    svg_ += "<polyline";
    PutPoints(svg_, points);
    svg_ += " fill=\"none\"";
    PutStroke(svg_, pen);
    svg_ += "/>\n";
}

void SvgCanvas::Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                        const std::optional<Pen>& outline)
{
    svg_ += "<polygon";
    PutPoints(svg_, points);
    if (fill) {
        PutColourAttr(svg_, "fill", fill->rgb);
        // Full opacity is SVG's default and is left out.
        if (fill->opacity < 1.0)
            PutAttr(svg_, "fill-opacity", fill->opacity);
    } else {
        // Without a fill attribute SVG would paint the shape black.
        svg_ += " fill=\"none\"";
    }
    if (outline)
        PutStroke(svg_, *outline);
    svg_ += "/>\n";
}

void SvgCanvas::Text(const TextItem& text)
{
    svg_ += "<text";
    if (text.dirX == 1.0 && text.dirY == 0.0) {
        PutAttr(svg_, "x", text.at.x);
        PutAttr(svg_, "y", text.at.y);
    } else {
        // The matrix turns the x axis to the text's direction and moves the origin to its start,
        // so no x or y is needed. Direction (0, -1) gives 0 -1 1 0 and text that reads upwards.
        svg_ += " transform=\"matrix(";
        const double m[6] = {text.dirX, text.dirY, -text.dirY, text.dirX, text.at.x, text.at.y};
        for (int i = 0; i < 6; ++i) {
            Put(svg_, m[i]);
            svg_ += i < 5 ? " " : ")\"";
        }
    }
    PutAttr(svg_, "font-size", text.sizePt);
    if (text.anchor != Anchor::Start)
        svg_ += text.anchor == Anchor::Middle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    if (text.bold)
        svg_ += " font-weight=\"bold\"";
    // Black is the default fill.
    if (text.rgb != 0)
        PutColourAttr(svg_, "fill", text.rgb);
    svg_ += '>';
    // A dy shift carries on into the text after its tspan, so it has to be undone by hand. After a
    // subscript the next normal run gets a tspan with the opposite shift, and normal runs after
    // that are written plain again.
    double dropped = 0.0;  // how far the baseline is lowered now
    for (const TextRun& run : text.runs) {
        const double drop = run.subscript ? kSubscriptDropEm * text.sizePt : 0.0;
        if (drop == dropped && !run.subscript) {
            PutEscaped(svg_, run.text);
            continue;
        }
        svg_ += "<tspan";
        // For two subscripts in a row this is 0, but the second still needs its tspan for the
        // smaller size.
        PutAttr(svg_, "dy", drop - dropped);
        if (run.subscript)
            PutAttr(svg_, "font-size", kSubscriptScale * text.sizePt);
        svg_ += '>';
        PutEscaped(svg_, run.text);
        svg_ += "</tspan>";
        dropped = drop;
    }
    svg_ += "</text>\n";
}

void SvgCanvas::Marker(PagePoint at, std::size_t group)
{
    const std::vector<PagePoint> corners = MarkerCorners(GroupShape(group), at, kMarkerRadius);
    // An empty list of corners means the shape is a circle.
    if (corners.empty()) {
        svg_ += "<circle";
        PutAttr(svg_, "cx", at.x);
        PutAttr(svg_, "cy", at.y);
        PutAttr(svg_, "r", kMarkerRadius);
    } else {
        svg_ += "<polygon";
        PutPoints(svg_, corners);
    }
    PutColourAttr(svg_, "fill", GroupColour(group));
    PutStroke(svg_, Pen{0xffffff, kMarkerEdge});
    svg_ += "/>\n";
}

void SvgCanvas::PushClip(const PageRect& area)
{
    // The counter only goes up, even after a PopClip, so no two clips of a document share an id.
    // Nested groups clip to the overlap of their areas.
    const std::string id = "clip" + std::to_string(++clips_);
    svg_ += "<clipPath id=\"" + id + "\"><rect";
    PutRectAttrs(svg_, area);
    svg_ += "/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
    ++open_;
}

void SvgCanvas::PopClip()
{
    // A pop without a matching push is ignored, as a stray closing tag would break the document.
    if (open_ == 0)
        return;
    --open_;
    svg_ += "</g>\n";
}

void SvgCanvas::PointLayer(const PageRect& area, const PointSource& source)
{
    // The raster takes pixels per point: 300 / 72 is about 4.17.
    PointRaster raster(area, kLayerDpi / 72.0);
    source(raster);
    svg_ += "<image";
    PutRectAttrs(svg_, area);
    // The image has whole pixels, so its proportions may differ a little from the area's; it is
    // stretched to fill the area exactly.
    svg_ += " preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
    svg_ += Base64(raster.Png());
    svg_ += "\"/>\n";
}

// Closes clips still open before the root element. The string is moved out, so this must be the
// last call on the canvas.
std::string SvgCanvas::Finish()
{
    while (open_ > 0)
        PopClip();
    svg_ += "</svg>\n";
    return std::move(svg_);
}

// The same page sizes the document and guides the layout, so the drawing fits the viewBox.
std::string DiagramSvg(const PlotData& data, const PlotOptions& options, double pageWidthPt)
{
    const Page page = PageOf(options.size, pageWidthPt);
    SvgCanvas canvas(page.width, page.height, DocumentTitle(data, options));
    DrawDiagram(canvas, data, options, page);
    return canvas.Finish();
}

bool WriteSvgPlot(const PlotData& data, const PlotOptions& options, int fd, const std::string& name,
                  std::string* error)
{
    // Checked before anything is drawn, so a size out of range writes no byte to fd.
    if (const std::string problem = PlotSizeProblem(options.size); !problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    return WriteDiagramBytes(DiagramSvg(data, options), fd, name, error);
}

bool WriteDiagramBytes(const std::string& bytes, int fd, const std::string& name,
                       std::string* error)
{
    // A write may take only part of the bytes, so the loop goes on from what is done. On failure
    // the bytes already written stay in the file, and empty input succeeds without a write.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // Interrupted by a signal before any byte was written: try again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is reported as an input/output error instead
        // of looping forever.
        if (error)
            *error = "cannot write the diagram to \"" + name + "\": " +
                     std::strerror(n < 0 ? errno : EIO);
        return false;
    }
    return true;
}

}  // namespace quenwell::diagram
