// The QPainter back end: canvas calls painted on any paint device (a PDF
// writer, an image), for quenwell-batch --plot x.pdf and x.png.
#pragma once

#include "diagram/canvas.h"

class QPainter;

namespace quenwell::diagram {

class QtCanvas final : public Canvas {
public:
    /// Paints with `painter`, whose coordinates must be page points.
    explicit QtCanvas(QPainter& painter);

    void Line(PagePoint a, PagePoint b, const Pen& pen) override;
    void Polyline(const std::vector<PagePoint>& points, const Pen& pen) override;
    void Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                 const std::optional<Pen>& outline) override;
    void Text(const TextItem& text) override;
    void Marker(PagePoint at, std::size_t group) override;
    void PushClip(const PageRect& area) override;
    void PopClip() override;
    /// An image at the device's resolution on a raster device, else at
    /// 300 dots an inch, smoothed.
    void PointLayer(const PageRect& area, const PointSource& source) override;

private:
    QPainter& painter_;
};

}  // namespace quenwell::diagram
