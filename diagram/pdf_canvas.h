// The PDF back end: canvas calls written as a PDF 1.4 document, without Qt,
// so that quenwell-batch --plot x.pdf and the web page write the same bytes
// for the same table and options. Text is set in the base-14 Helvetica
// (WinAnsiEncoding), each run stretched to the width the layouts give it
// (text.h), so that it fills the box the layout placed; the point layer is
// an image of palette indices. Nothing in the file depends on the clock or
// on chance: no dates, no document ID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/canvas.h"
#include "diagram/layout.h"
#include "diagram/options.h"
#include "diagram/points.h"

namespace quenwell::diagram {

class PdfCanvas final : public Canvas {
public:
    /// Starts a one-page document of widthPt x heightPt with its title.
    PdfCanvas(double widthPt, double heightPt, std::string_view title);

    void Line(PagePoint a, PagePoint b, const Pen& pen) override;
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override;
    void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                 const std::optional<Pen>& outline) override;
    void Text(const TextItem& text) override;
    void Marker(PagePoint at, std::size_t group) override;
    void PushClip(const PageRect& area) override;
    void PopClip() override;
    /// An image at 300 dots an inch, its ground transparent.
    void PointLayer(const PageRect& area, const PointSource& source) override;

    /// Ends the document and hands it over.
    std::string Finish();

private:
    void Stroke(const Pen& pen);
    std::size_t StateFor(double opacity);

    double width_, height_;
    std::string title_;
    std::string content_;
    std::size_t open_ = 0;
    std::vector<double> opacities_;   // an ExtGState each, /GS0...
    std::vector<std::string> images_; // an image XObject each, /Im0...
};

/// The bytes of one line of clean text in WinAnsiEncoding, as Helvetica
/// sets it: the signs the diagrams use mapped (U+2212 minus and U+2013 to
/// the en dash, U+2026 to the ellipsis), Latin-1 as it is, anything else
/// "?". Subscript digits (U+2080 to U+2089) are left to the runs.
std::string WinAnsiText(std::string_view utf8);

/// The diagram of `data` as a PDF document, laid out on the printed page.
std::string DiagramPdf(const PlotData& data, const PlotOptions& options);

/// Writes DiagramPdf to the open descriptor fd, which stays open; every
/// write is checked, and a failed one (or a size out of range) makes the
/// call return false with a one-line message in *error that names `name`.
bool WritePdfPlot(const PlotData& data, const PlotOptions& options, int fd, const std::string& name,
                  std::string* error);

}  // namespace quenwell::diagram
