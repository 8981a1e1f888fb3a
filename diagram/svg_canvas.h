// The SVG back end: canvas calls written as SVG text, without Qt. The batch
// tool (--plot x.svg, in every build) and the web page write their diagrams
// through this one writer, so the same table and options give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "diagram/canvas.h"
#include "diagram/layout.h"
#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

class SvgCanvas final : public Canvas {
public:
    /// Starts a document of a page widthPt x heightPt with its <title>.
    SvgCanvas(double widthPt, double heightPt, std::string_view title);

    void Line(PagePoint a, PagePoint b, const Pen& pen) override;
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override;
    void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                 const std::optional<Pen>& outline) override;
    void Text(const TextItem& text) override;
    void Marker(PagePoint at, std::size_t group) override;
    void PushClip(const PageRect& area) override;
    void PopClip() override;
    /// An image at 300 dots an inch, embedded as a PNG.
    void PointLayer(const PageRect& area, const PointSource& source) override;

    /// Ends the document and hands it over.
    std::string Finish();

private:
    std::string svg_;
    std::size_t clips_ = 0;
    std::size_t open_ = 0;
};

/// The diagram of `data` as an SVG document, laid out on a page `pageWidthPt`
/// wide: the printed column unless a screen asks for a narrower page, on
/// which the text is larger for the page's width.
std::string DiagramSvg(const PlotData& data, const PlotOptions& options,
                       double pageWidthPt = kPageWidthPt);

/// Writes a diagram's bytes to the open descriptor fd, which stays open;
/// every write is checked, and a failed one makes the call return false
/// with a one-line message in *error that names `name`.
bool WriteDiagramBytes(const std::string& bytes, int fd, const std::string& name,
                       std::string* error);

/// Writes DiagramSvg to the open descriptor fd, which stays open; every
/// write is checked, and a failed one (or a size out of range) makes the
/// call return false with a one-line message in *error that names `name`.
bool WriteSvgPlot(const PlotData& data, const PlotOptions& options, int fd, const std::string& name,
                  std::string* error);

}  // namespace quenwell::diagram
