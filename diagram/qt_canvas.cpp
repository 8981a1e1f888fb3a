/*
 * Draws shapes given in page points through a QPainter whose transform already maps points to
 * device pixels. Lines, polygons, text and single markers go straight to that painter, while a
 * point layer is first collected in a transparent image and then placed on the page as one
 * picture. Both routes share one marker routine, so their markers look alike. Clips rest on the
 * painter's save stack, so pushes and pops must pair and nest.
 */
#include "diagram/qt_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "diagram/marker.h"
#include "diagram/style.h"
#include "diagram/text.h"

namespace quenwell::diagram {
namespace {

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

QPointF ToQt(PagePoint p) { return {p.x, p.y}; }

QPolygonF ToQt(const std::vector<PagePoint>& points)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const PagePoint& p : points)
        polygon << ToQt(p);
    return polygon;
}

QPen ToQt(const Pen& pen)
{
    QPen q(Rgb(pen.rgb), pen.width, pen.dashed ? Qt::DashLine : Qt::SolidLine);
    // Qt's default square cap would carry a line half its width past each end point.
    q.setCapStyle(Qt::FlatCap);
    return q;
}

// A font of the given size in points on this painter's page. The painter's
// transform already turns points into device pixels, so the device's own
// dots per inch must be taken out of the point size.
QFont PageFont(const QPainter& painter, double pt, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // At 96 dots per inch a 10 pt font is asked for as 7.5 pt, which the device makes 10 units
    // high, and the transform then scales those units as points.
    font.setPointSizeF(pt * 72.0 / painter.device()->logicalDpiY());
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Sizes are in the painter's current units, so the caller must have scaled it to points. The edge
// pen is centred on the outline, so half its width lies outside the shape and half covers the
// fill.
void PaintMarker(QPainter& painter, QPointF at, std::size_t group)
{
    painter.setPen(QPen(Qt::white, kMarkerEdge));
    painter.setBrush(Rgb(GroupColour(group)));
    const std::vector<PagePoint> corners =
        MarkerCorners(GroupShape(group), {at.x(), at.y()}, kMarkerRadius);
    // An empty corner list stands for the circle.
    if (corners.empty())
        painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
    else
        painter.drawPolygon(ToQt(corners));
}

// The layer's resolution on a vector device.
constexpr double kLayerDpi = 300.0;

// Draws the points into a transparent image over the layer: each group's
// marker drawn once into a small stamp, stamped at every point.
class ImagePoints final : public PointSink {
public:
    ImagePoints(QImage& layer, const PageRect& area, double pixelsPerPt)
        : painter_(&layer), area_(area), scale_(pixelsPerPt)
    {
        painter_.setRenderHint(QPainter::Antialiasing);
    }
    void Bar(PagePoint a, PagePoint b, std::size_t group) override
    {
        painter_.setPen(QPen(Rgb(GroupColour(group)), 0.5 * scale_));
        painter_.drawLine(ToLayer(a), ToLayer(b));
    }
    void Marker(PagePoint at, std::size_t group) override
    {
        // Groups that differ by a whole cycle of looks share a stamp, which bounds the cache
        // however many groups there are.
        const std::size_t looks = group % (kColourCount * kShapeCount);
        // Stamps are made in index order, so a first marker with looks 3 makes 0 to 3 and the
        // position stays equal to the looks.
        while (stamps_.size() <= looks)
            stamps_.push_back(MakeStamp(stamps_.size()));
        const QImage& stamp = stamps_[looks];
        const QPointF p = ToLayer(at) - QPointF(stamp.width() / 2.0, stamp.height() / 2.0);
        // Whole-pixel placing copies the stamp without resampling and shifts a marker by at most
        // half a pixel each way.
        painter_.drawImage(QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))),
                           stamp);
    }

private:
    QPointF ToLayer(PagePoint p) const
    {
        return {(p.x - area_.left) * scale_, (p.y - area_.top) * scale_};
    }
    QImage MakeStamp(std::size_t group) const
    {
        // Leaves room beyond the radius for corners and edge: a radius of 10 pixels gives 2 *
        // (12.5 + 1) + 1 = 28.
        const int side = static_cast<int>(std::ceil(2.0 * (1.25 * kMarkerRadius * scale_ + 1.0))) + 1;
        QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter p(&stamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale_, scale_);
        // The painter now works in points, so the stamp's middle, side / 2 pixels, is divided by
        // the scale.
        PaintMarker(p, QPointF(side / 2.0 / scale_, side / 2.0 / scale_), group);
        return stamp;
    }

    QPainter painter_;
    PageRect area_;
    double scale_;
    std::vector<QImage> stamps_;
};

}  // namespace

// Holds the caller's painter by reference, so it must outlive the canvas; the hints stay set on it
// afterwards.
QtCanvas::QtCanvas(QPainter& painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

void QtCanvas::Line(PagePoint a, PagePoint b, const Pen& pen)
{
    painter_.setPen(ToQt(pen));
    painter_.drawLine(ToQt(a), ToQt(b));
}

void QtCanvas::Polyline(const std::vector<PagePoint>& points, const Pen& pen)
{
    painter_.setPen(ToQt(pen));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(ToQt(points));
}

void QtCanvas::Polygon(const std::vector<PagePoint>& points, const std::optional<Brush>& fill,
                       const std::optional<Pen>& outline)
{
    if (fill) {
        QColor colour = Rgb(fill->rgb);
        colour.setAlphaF(static_cast<float>(fill->opacity));
        painter_.setBrush(colour);
    } else {
        painter_.setBrush(Qt::NoBrush);
    }
    // Without an outline the pen must be cleared, or the one left by an earlier call would draw
    // the border.
    painter_.setPen(outline ? ToQt(*outline) : QPen(Qt::NoPen));
    painter_.drawPolygon(ToQt(points));
}

void QtCanvas::Text(const TextItem& text)
{
    const QFont font = PageFont(painter_, text.sizePt, text.bold);
    const QFont small = PageFont(painter_, text.sizePt * kSubscriptScale, text.bold);
    const QFontMetricsF fm(font, painter_.device());
    const QFontMetricsF sm(small, painter_.device());
    // The whole width is needed before the first run is drawn: at 40 wide, a middle anchor starts
    // at -20 and an end anchor at -40.
    double width = 0.0;
    for (const TextRun& run : text.runs)
        width += (run.subscript ? sm : fm).horizontalAdvance(QString::fromStdString(run.text));
    double x = text.anchor == Anchor::Start ? 0.0 : text.anchor == Anchor::Middle ? -width / 2.0 : -width;
    painter_.save();
    // Puts the origin at the anchor and the baseline along (dirX, dirY), on top of the page
    // transform; (0, -1) makes the text read upwards. The direction needs length 1, or it would
    // also scale the text.
    painter_.setTransform(QTransform(text.dirX, text.dirY, -text.dirY, text.dirX, text.at.x, text.at.y),
                          true);
    painter_.setPen(Rgb(text.rgb));
    for (const TextRun& run : text.runs) {
        const QString s = QString::fromStdString(run.text);
        painter_.setFont(run.subscript ? small : font);
        painter_.drawText(QPointF(x, run.subscript ? kSubscriptDropEm * text.sizePt : 0.0), s);
        x += (run.subscript ? sm : fm).horizontalAdvance(s);
    }
    painter_.restore();
}

void QtCanvas::Marker(PagePoint at, std::size_t group) { PaintMarker(painter_, ToQt(at), group); }

void QtCanvas::PushClip(const PageRect& area)
{
    painter_.save();
    // Intersecting means a nested clip can only narrow the one around it.
    painter_.setClipRect(QRectF(area.left, area.top, area.width, area.height), Qt::IntersectClip);
}

// Also brings back the pen, brush and transform in force at the matching push.
void QtCanvas::PopClip() { painter_.restore(); }

void QtCanvas::PointLayer(const PageRect& area, const PointSource& source)
{
    const QTransform toDevice = painter_.deviceTransform();
    const bool raster = painter_.device()->devType() == QInternal::Image;
    // An image device gets a layer at its own resolution, taken from the horizontal scale; the
    // floor keeps the later divisions away from zero. Other devices get 300 / 72, about 4.17
    // pixels a point.
    const double pixelsPerPt = raster ? std::max(1e-3, std::abs(toDevice.m11())) : kLayerDpi / 72.0;
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(area.width * pixelsPerPt))),
                       std::max(1, static_cast<int>(std::ceil(area.height * pixelsPerPt))));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        // The inner scope ends the painter on the layer before the layer itself is drawn.
        ImagePoints points(layer, area, pixelsPerPt);
        source(points);
    }
    // The target size comes from the rounded-up pixel count, not the area, so the scale stays
    // exact: 10.3 pt at 2 pixels a point takes 21 pixels and is drawn 10.5 pt wide.
    painter_.drawImage(QRectF(area.left, area.top, pixels.width() / pixelsPerPt,
                              pixels.height() / pixelsPerPt),
                       layer);
}

}  // namespace quenwell::diagram
