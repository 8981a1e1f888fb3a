#include "diagram/painter.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/geometry.h"
#include "diagram/plot.h"
#include "diagram/th_salinity.h"
#include "core/number_text.h"
#include "diagram/style.h"

namespace quenwell::diagram {
namespace {

// Text sizes in points, chosen for a figure printed 3.5 inches wide.
constexpr double kTitlePt = 8.0;
constexpr double kAxisTitlePt = 7.5;
constexpr double kTickPt = 7.0;
constexpr double kCurveLabelPt = 6.0;

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

const QColor kIsothermColour = Rgb(diagram::kIsothermColour);
const QColor kCurveColour = Rgb(diagram::kCurveColour);
const QColor kOutsideColour = Rgb(diagram::kOutsideColour);
const QColor kBorderColour = Rgb(diagram::kBorderColour);
const QColor kGridColour = Rgb(diagram::kGridColour);
const QColor kLabelColour = Rgb(diagram::kLabelColour);

constexpr double kMarkerRadius = 1.9;

const QString kMinus = QStringLiteral("\u2212");
const QString kDegreesC = QStringLiteral("\u00b0C");

QPointF ToQt(PagePoint p) { return {p.x, p.y}; }

// A font of the given size in points on this painter's page. The painter's
// transform already turns points into device pixels, so the device's own
// dots per inch must be taken out of the point size.
QFont PageFont(const QPainter& painter, double pt, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pt * 72.0 / painter.device()->logicalDpiY());
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

QString DrawableText(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control || c.unicode() >= 0xfffe)
            c = QChar(QChar::ReplacementCharacter);
    }
    return s;
}

namespace {

// Text with a minus sign that reads as one: "−5", not "-5".
QString SignedText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    if (s.startsWith(QLatin1Char('-')))
        s.replace(0, 1, kMinus);
    return s;
}

QString TemperatureText(double tm)
{
    const bool whole = tm == std::floor(tm);
    return SignedText(FormatFixed(tm, whole ? 0 : 1));
}

// Draws text anchored at a point: the flags say which side of the text's box
// the point is on (Qt::AlignLeft: the point is at the text's left end).
QRectF DrawText(QPainter& painter, QPointF at, const QString& text,
                Qt::Alignment align, bool box = false)
{
    const QFontMetricsF fm(painter.font(), painter.device());
    const double w = fm.horizontalAdvance(text);
    double x = at.x();
    if (align & Qt::AlignHCenter)
        x -= w / 2.0;
    else if (align & Qt::AlignRight)
        x -= w;
    double baseline = at.y() + (fm.ascent() - fm.descent()) / 2.0;
    if (align & Qt::AlignTop)
        baseline = at.y() + fm.ascent();
    else if (align & Qt::AlignBottom)
        baseline = at.y() - fm.descent();
    const QRectF rect(x, baseline - fm.ascent(), w, fm.ascent() + fm.descent());
    if (box)
        painter.fillRect(rect.adjusted(-0.8, -0.2, 0.8, 0.2), Qt::white);
    painter.drawText(QPointF(x, baseline), text);
    return rect;
}

// Draws "X" with "NaCl" as a subscript, then `rest`, centred on `at`
// horizontally with its top at at.y().
void DrawXNaClTitle(QPainter& painter, QPointF at, double pt, const QString& rest)
{
    const QFont font = PageFont(painter, pt);
    const QFont small = PageFont(painter, pt * 0.72);
    const QFontMetricsF fm(font, painter.device());
    const QFontMetricsF sm(small, painter.device());
    const QString x = QStringLiteral("X");
    const QString sub = QStringLiteral("NaCl");
    const double width = fm.horizontalAdvance(x) + sm.horizontalAdvance(sub) + fm.horizontalAdvance(rest);
    double left = at.x() - width / 2.0;
    const double baseline = at.y() + fm.ascent();
    painter.setFont(font);
    painter.drawText(QPointF(left, baseline), x);
    left += fm.horizontalAdvance(x);
    painter.setFont(small);
    painter.drawText(QPointF(left, baseline + 0.3 * fm.ascent()), sub);
    left += sm.horizontalAdvance(sub);
    painter.setFont(font);
    painter.drawText(QPointF(left, baseline), rest);
}

// Draws text turned by angle degrees (clockwise on the page) about `at`.
void DrawTurnedText(QPainter& painter, QPointF at, double angle,
                    const QString& text, Qt::Alignment align)
{
    painter.save();
    painter.translate(at);
    painter.rotate(angle);
    DrawText(painter, QPointF(0, 0), text, align);
    painter.restore();
}

// Moves label centres (sorted from top to bottom) apart so that neighbours
// are at least `gap` apart, keeping them as close to where they belong as a
// simple push downwards and back up allows.
void SpreadLabels(std::vector<double>& y, double gap, double lowest)
{
    for (std::size_t i = 1; i < y.size(); ++i)
        y[i] = std::max(y[i], y[i - 1] + gap);
    if (!y.empty() && y.back() > lowest) {
        y.back() = lowest;
        for (std::size_t i = y.size() - 1; i-- > 0;)
            y[i] = std::min(y[i], y[i + 1] - gap);
    }
}

QPainterPath PathThrough(const Projection& projection,
                         const std::vector<DataPoint>& points, bool closed = false)
{
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = ToQt(projection.Map(points[i]));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// The point of a polyline at a given XNaCl, for placing a label on a curve.
DataPoint PointAtX(const std::vector<DataPoint>& curve, double x)
{
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const DataPoint& a = curve[i - 1];
        const DataPoint& b = curve[i];
        if (x >= a.xNaCl && x <= b.xNaCl && b.xNaCl > a.xNaCl) {
            const double f = (x - a.xNaCl) / (b.xNaCl - a.xNaCl);
            return {x, a.salinity + f * (b.salinity - a.salinity)};
        }
    }
    return curve.empty() ? DataPoint{x, 0.0} : curve.back();
}

void DrawMarker(QPainter& painter, QPointF at, std::size_t group, double r)
{
    const QColor colour = Rgb(GroupColour(group));
    const Shape shape = GroupShape(group);
    painter.setPen(QPen(Qt::white, 0.35));
    painter.setBrush(colour);
    switch (shape) {
    case Shape::Circle:
        painter.drawEllipse(at, r, r);
        break;
    case Shape::Square:
        painter.drawRect(QRectF(at.x() - 0.9 * r, at.y() - 0.9 * r, 1.8 * r, 1.8 * r));
        break;
    case Shape::TriangleUp:
        painter.drawPolygon(QPolygonF({at + QPointF(0, -1.25 * r), at + QPointF(1.1 * r, 0.75 * r),
                                       at + QPointF(-1.1 * r, 0.75 * r)}));
        break;
    case Shape::Diamond:
        painter.drawPolygon(QPolygonF({at + QPointF(0, -1.25 * r), at + QPointF(1.1 * r, 0),
                                       at + QPointF(0, 1.25 * r), at + QPointF(-1.1 * r, 0)}));
        break;
    case Shape::TriangleDown:
        painter.drawPolygon(QPolygonF({at + QPointF(0, 1.25 * r), at + QPointF(1.1 * r, -0.75 * r),
                                       at + QPointF(-1.1 * r, -0.75 * r)}));
        break;
    }
}

// The title line: the input's file name, then how many inclusions it holds.
// On the Th-salinity diagram a computed inclusion without a Th is not drawn
// either, so the title counts both as not plotted.
void DrawTitle(QPainter& painter, const PlotData& data, PlotType type, double pageWidth)
{
    QString name = DrawableText(QString::fromStdString(data.inputName()));
    if (name.isEmpty() || name == QLatin1String("-"))
        name = QStringLiteral("standard input");
    else
        name = QFileInfo(name).fileName();
    std::size_t n = data.points().size();
    std::size_t missing = data.notPlotted();
    if (type == PlotType::ThSalinity) {
        n = 0;
        for (const GroupExtent& e : data.extents())
            n += e.count;
        missing += data.points().size() - n;
    }
    QString counts = QStringLiteral(": %1 inclusion%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
    if (missing > 0)
        counts += (type == PlotType::ThSalinity ? QStringLiteral(", %1 not plotted")
                                                : QStringLiteral(", %1 not computed"))
                      .arg(missing);

    const QFont bold = PageFont(painter, kTitlePt, true);
    const QFont plain = PageFont(painter, kTitlePt);
    const QFontMetricsF bm(bold, painter.device());
    const QFontMetricsF pm(plain, painter.device());
    const double room = pageWidth - 12.0;
    const double countsWidth = pm.horizontalAdvance(counts);
    name = bm.elidedText(name, Qt::ElideMiddle, std::max(room - countsWidth, room / 2.0));
    const double width = bm.horizontalAdvance(name) + countsWidth;
    const double left = (pageWidth - width) / 2.0;
    painter.setPen(Qt::black);
    painter.setFont(bold);
    DrawText(painter, QPointF(left, 3.0), name, Qt::AlignLeft | Qt::AlignTop);
    painter.setFont(plain);
    DrawText(painter, QPointF(left + bm.horizontalAdvance(name), 3.0), counts,
             Qt::AlignLeft | Qt::AlignTop);
}

// Up to this many points each inclusion is a shape of its own in the file
// (an SVG element, a PDF path), which a reader can pick out and restyle.
// Beyond it, the points are drawn into one image layer at kLayerDpi: a
// vector file of a million shapes takes gigabytes to write and minutes to
// open, while a layer costs the same for any number of points.
constexpr std::size_t kVectorPointLimit = 5000;
constexpr double kLayerDpi = 300.0;

// Each group's marker drawn once into a small image, stamped at every point.
struct MarkerStamp {
    QImage image;
    QPointF offset;  // from the point to the image's top left, in layer pixels
};

MarkerStamp MakeStamp(std::size_t group, double pixelsPerPt)
{
    const double r = kMarkerRadius * pixelsPerPt;
    const int side = static_cast<int>(std::ceil(2.0 * (1.25 * r + 1.0))) + 1;
    MarkerStamp stamp{QImage(side, side, QImage::Format_ARGB32_Premultiplied),
                      QPointF(-side / 2.0, -side / 2.0)};
    stamp.image.fill(Qt::transparent);
    QPainter p(&stamp.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixelsPerPt, pixelsPerPt);
    DrawMarker(p, QPointF(side / 2.0 / pixelsPerPt, side / 2.0 / pixelsPerPt), group, kMarkerRadius);
    return stamp;
}

// Where one inclusion is drawn, in page points: its marker, and up to two
// error bars. A point with no place in the diagram (no Th on the Th axis)
// is not shown.
struct PointShape {
    bool shown = false;
    QPointF marker;
    std::array<QLineF, 2> bars;
    std::size_t barCount = 0;
};
using ShapeOf = std::function<PointShape(const PlotPoint&)>;

// Draws every shown point into one transparent image over `area` (page
// points), then that image onto the page. Error bars first, as in the
// vector case.
void DrawPointLayer(QPainter& painter, const PlotData& data, const ShapeOf& shapeOf,
                    const QRectF& area)
{
    // A raster device gets a layer at its own resolution; a vector one at
    // kLayerDpi.
    const QTransform toDevice = painter.deviceTransform();
    const bool raster = painter.device()->devType() == QInternal::Image;
    const double pixelsPerPt = raster ? std::max(1e-3, std::abs(toDevice.m11())) : kLayerDpi / 72.0;
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(area.width() * pixelsPerPt))),
                       std::max(1, static_cast<int>(std::ceil(area.height() * pixelsPerPt))));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    const auto toLayer = [&](QPointF page) {
        return QPointF((page.x() - area.left()) * pixelsPerPt, (page.y() - area.top()) * pixelsPerPt);
    };
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        for (const PlotPoint& pt : data.points()) {
            const PointShape shape = shapeOf(pt);
            if (!shape.shown || shape.barCount == 0)
                continue;
            p.setPen(QPen(Rgb(GroupColour(pt.group)), 0.5 * pixelsPerPt));
            for (std::size_t b = 0; b < shape.barCount; ++b)
                p.drawLine(toLayer(shape.bars[b].p1()), toLayer(shape.bars[b].p2()));
        }
        std::vector<MarkerStamp> stamps;
        for (const PlotPoint& pt : data.points()) {
            const PointShape shape = shapeOf(pt);
            if (!shape.shown)
                continue;
            while (stamps.size() <= pt.group && stamps.size() < kColourCount * kShapeCount)
                stamps.push_back(MakeStamp(stamps.size(), pixelsPerPt));
            const MarkerStamp& stamp = stamps[pt.group % (kColourCount * kShapeCount)];
            const QPointF at = toLayer(shape.marker) + stamp.offset;
            p.drawImage(QPoint(static_cast<int>(std::lround(at.x())),
                               static_cast<int>(std::lround(at.y()))),
                        stamp.image);
        }
    }
    painter.drawImage(QRectF(area.topLeft(), QSizeF(pixels.width() / pixelsPerPt,
                                                      pixels.height() / pixelsPerPt)),
                      layer);
}

// Draws the shown points: each a shape of its own up to kVectorPointLimit,
// one image layer over `area` beyond it.
void DrawPoints(QPainter& painter, const PlotData& data, const ShapeOf& shapeOf, const QRectF& area)
{
    std::size_t shown = 0;
    for (const PlotPoint& p : data.points())
        shown += shapeOf(p).shown ? 1 : 0;
    if (shown > kVectorPointLimit) {
        DrawPointLayer(painter, data, shapeOf, area);
        return;
    }
    // Error bars first, so that no bar crosses another point's marker.
    for (const PlotPoint& p : data.points()) {
        const PointShape shape = shapeOf(p);
        if (!shape.shown || shape.barCount == 0)
            continue;
        painter.setPen(QPen(Rgb(GroupColour(p.group)), 0.5));
        for (std::size_t b = 0; b < shape.barCount; ++b)
            painter.drawLine(shape.bars[b]);
    }
    for (const PlotPoint& p : data.points()) {
        const PointShape shape = shapeOf(p);
        if (shape.shown)
            DrawMarker(painter, shape.marker, p.group, kMarkerRadius);
    }
}

// The shape of a point on the XNaCl and salinity axes (the salinity-XNaCl
// and the ternary diagrams): every point is shown, with bars on both.
ShapeOf XNaClSalinityShapes(const Projection& projection)
{
    return [&projection](const PlotPoint& p) {
        PointShape shape;
        shape.shown = true;
        shape.marker = ToQt(projection.Map({p.xNaCl, p.salinity}));
        if (std::isfinite(p.xNaClSd) && p.xNaClSd > 0.0)
            shape.bars[shape.barCount++] =
                QLineF(ToQt(projection.Map({p.xNaCl - p.xNaClSd, p.salinity})),
                       ToQt(projection.Map({p.xNaCl + p.xNaClSd, p.salinity})));
        if (std::isfinite(p.salinitySd) && p.salinitySd > 0.0)
            shape.bars[shape.barCount++] =
                QLineF(ToQt(projection.Map({p.xNaCl, p.salinity - p.salinitySd})),
                       ToQt(projection.Map({p.xNaCl, p.salinity + p.salinitySd})));
        return shape;
    };
}

// The legend of the groups, laid out before it is placed.
struct Legend {
    QString title;
    std::vector<QString> entries;  ///< the first groups, as many as fit
    QString more;                  ///< "+ N more" when some did not fit
    double row = 0.0;
    QSizeF size;
};

constexpr double kLegendPad = 2.5;
constexpr double kLegendSwatch = 2 * kMarkerRadius + 3.0;

// Lays out the legend no higher than maxHeight; groups that do not fit are
// counted in a last line.
Legend MakeLegend(const QPainter& painter, const PlotData& data, double maxHeight)
{
    Legend legend;
    const QFontMetricsF fm(PageFont(painter, kTickPt), painter.device());
    const QFontMetricsF tm(PageFont(painter, kTickPt, true), painter.device());
    legend.row = fm.height() + 0.6;
    const std::vector<std::string>& groups = data.groups();
    const auto rows = static_cast<std::size_t>(
        std::max(2.0, std::floor((maxHeight - 2 * kLegendPad) / legend.row) - 1.0));
    std::size_t shown = groups.size();
    if (shown > rows) {
        shown = rows - 1;
        legend.more = QStringLiteral("+ %1 more").arg(groups.size() - shown);
    }
    legend.title = tm.elidedText(DrawableText(QString::fromStdString(data.groupColumn())),
                                  Qt::ElideRight, 70.0);
    double width = tm.horizontalAdvance(legend.title);
    for (std::size_t i = 0; i < shown; ++i) {
        const QString g = DrawableText(QString::fromStdString(groups[i]));
        legend.entries.push_back(
            fm.elidedText(g.isEmpty() ? QStringLiteral("(empty)") : g, Qt::ElideRight, 60.0));
        width = std::max(width, kLegendSwatch + fm.horizontalAdvance(legend.entries.back()));
    }
    width = std::max(width, fm.horizontalAdvance(legend.more));
    const std::size_t lines = 1 + shown + (legend.more.isEmpty() ? 0 : 1);
    legend.size = QSizeF(width + 2 * kLegendPad, legend.row * lines + 2 * kLegendPad);
    return legend;
}

void DrawLegend(QPainter& painter, const Legend& legend, QPointF topLeft)
{
    const QRectF box(topLeft, legend.size);
    painter.setPen(QPen(kBorderColour, 0.4));
    painter.setBrush(Qt::white);
    painter.drawRect(box);

    double y = box.top() + kLegendPad + legend.row / 2.0;
    const double x = box.left() + kLegendPad;
    painter.setFont(PageFont(painter, kTickPt, true));
    painter.setPen(Qt::black);
    DrawText(painter, QPointF(x, y), legend.title, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setFont(PageFont(painter, kTickPt));
    for (std::size_t i = 0; i < legend.entries.size(); ++i) {
        y += legend.row;
        DrawMarker(painter, QPointF(x + kMarkerRadius + 0.5, y), i, kMarkerRadius);
        painter.setPen(Qt::black);
        DrawText(painter, QPointF(x + kLegendSwatch, y), legend.entries[i],
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (!legend.more.isEmpty()) {
        y += legend.row;
        painter.setPen(kLabelColour);
        DrawText(painter, QPointF(x, y), legend.more, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Where the isotherms are labelled on the salinity-XNaCl diagram: in one
// column, inside every isotherm's XNaCl range (the -35 isotherm ends at
// XNaCl 0.21) and clear of the left axis. The ternary diagram narrows
// towards its apex, so there each label sits a third of the way along its
// isotherm, clear of the NaCl-H2O temperatures at the isotherm's right end.
constexpr double kIsothermLabelX = 0.13;

enum class LabelPlace { Column, AlongSpan };

void DrawIsotherms(QPainter& painter, const Projection& projection, LabelPlace place)
{
    const std::vector<Isotherm> isotherms = TernaryIsotherms();
    painter.setPen(QPen(kIsothermColour, 0.5));
    painter.setBrush(Qt::NoBrush);
    for (const Isotherm& iso : isotherms)
        painter.drawPath(PathThrough(projection, iso.points));
    painter.setFont(PageFont(painter, kCurveLabelPt));
    painter.setPen(kLabelColour);
    for (const Isotherm& iso : isotherms) {
        const double x = place == LabelPlace::Column
                             ? kIsothermLabelX
                             : iso.points.front().xNaCl +
                                   0.35 * (iso.points.back().xNaCl - iso.points.front().xNaCl);
        const QPointF at = ToQt(projection.Map(PointAtX(iso.points, x)));
        DrawText(painter, at, TemperatureText(iso.tmIce) + QStringLiteral(" ") + kDegreesC,
                 Qt::AlignHCenter | Qt::AlignVCenter, true);
    }
}

void DrawOutsideRange(QPainter& painter, const Projection& projection, const QPainterPath& area)
{
    const QPainterPath inside = PathThrough(projection, RangeBorder(), true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOutsideColour);
    painter.drawPath(area.subtracted(inside));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kBorderColour, 0.6, Qt::DashLine));
    painter.drawPath(inside);
}

void DrawCotectic(QPainter& painter, const Projection& projection, double labelX, bool labelAbove,
                  const QString& label)
{
    const std::vector<DataPoint> cotectic = CotecticCurve();
    painter.setPen(QPen(kCurveColour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(PathThrough(projection, cotectic));

    // The label runs along the curve, on its outer side.
    const QPointF a = ToQt(projection.Map(PointAtX(cotectic, labelX - 0.04)));
    const QPointF b = ToQt(projection.Map(PointAtX(cotectic, labelX + 0.04)));
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI;
    painter.setFont(PageFont(painter, kCurveLabelPt));
    painter.setPen(kCurveColour);
    DrawTurnedText(painter, (a + b) / 2.0, angle, label,
                   Qt::AlignHCenter | (labelAbove ? Qt::AlignBottom : Qt::AlignTop));
}

// The cotectic's label on the salinity-XNaCl diagram, where the curve is
// nearly straight.
constexpr double kCotecticLabelX = 0.74;

void DrawSalinityXNaCl(QPainter& painter, const PlotData& data, double pageHeight)
{
    const QFontMetricsF tickMetrics(PageFont(painter, kTickPt), painter.device());
    const QFontMetricsF labelMetrics(PageFont(painter, kCurveLabelPt), painter.device());
    const double left = 36.0;
    const double top = 21.0;
    const double bottom = pageHeight - 27.0;
    // Right of the frame: the NaCl-H2O temperatures and their title.
    const double sideMargin = 33.0;
    double right = kPageWidthPt - sideMargin;

    // The legend goes into the top right of the frame, above the cotectic
    // and its label, where no inclusion can fall; when it is too tall for that, the frame
    // makes room for it beside the page's right edge.
    const double legendTop = top + 3.0 + labelMetrics.height();
    std::optional<Legend> legend;
    QPointF legendAt;
    if (data.grouped()) {
        legend = MakeLegend(painter, data, bottom - top - 4.0);
        const double legendLeft = right - 2.0 - legend->size.width();
        const XNaClSalinityProjection full({left, top, right - left, bottom - top});
        const double xAtLegend = (legendLeft - left) / (right - left);
        const double cotecticY =
            full.Map({xAtLegend, PointAtX(CotecticCurve(), xAtLegend).salinity + 2.0}).y;
        if (legendTop + legend->size.height() + 2.0 <= cotecticY) {
            legendAt = QPointF(legendLeft, legendTop);
        } else {
            right -= legend->size.width() + 4.0;
            legendAt = QPointF(kPageWidthPt - 2.0 - legend->size.width(), top);
        }
    }

    const XNaClSalinityProjection projection({left, top, right - left, bottom - top});
    const QRectF frame(left, top, right - left, bottom - top);

    painter.fillRect(frame, Qt::white);
    QPainterPath frameArea;
    frameArea.addRect(frame);
    DrawOutsideRange(painter, projection, frameArea);
    DrawIsotherms(painter, projection, LabelPlace::Column);
    DrawCotectic(painter, projection, kCotecticLabelX, true,
                 QStringLiteral("ice + hydrohalite cotectic"));

    // The NaCl-H2O side is the frame's right edge, with its ice-melting
    // temperatures marked outside it.
    painter.setPen(QPen(kCurveColour, 1.2));
    painter.drawPath(PathThrough(projection, NaClH2OSide()));
    const std::vector<SideMark> marks = NaClH2OSideMarks();
    std::vector<double> labelY;  // from the top: the highest salinity first
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        labelY.push_back(projection.Map(it->point).y);
    SpreadLabels(labelY, labelMetrics.height() * 0.85, bottom);
    painter.setFont(PageFont(painter, kCurveLabelPt));
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QPointF at = ToQt(projection.Map(marks[i].point));
        painter.setPen(QPen(kCurveColour, 0.6));
        painter.drawLine(at, at + QPointF(2.5, 0));
        DrawText(painter, QPointF(right + 3.5, labelY[marks.size() - 1 - i]),
                 TemperatureText(marks[i].tmIce), Qt::AlignLeft | Qt::AlignVCenter);
    }
    DrawTurnedText(painter, QPointF(right + sideMargin - 3.0, projection.Map({1.0, 11.5}).y), 90.0,
                   QStringLiteral("NaCl\u2013H\u2082O: Tm-ice (") + kDegreesC + QStringLiteral(")"),
                   Qt::AlignHCenter | Qt::AlignTop);

    painter.setPen(kLabelColour);
    DrawText(painter, QPointF(right - 2.0, top + 2.0), QStringLiteral("outside the equations' range"),
             Qt::AlignRight | Qt::AlignTop);

    // Axes: ticks outside the frame.
    painter.setPen(QPen(Qt::black, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setFont(PageFont(painter, kTickPt));
    for (int i = 0; i <= 10; ++i) {
        const double x = projection.Map({i / 10.0, 0.0}).x;
        const bool major = i % 2 == 0;
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + (major ? 2.5 : 1.5)));
        if (major)
            DrawText(painter, QPointF(x, bottom + 3.0), QString::fromStdString(FormatFixed(i / 10.0, 1)),
                     Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int s = 0; s <= 35; s += 5) {
        const double y = projection.Map({0.0, static_cast<double>(s)}).y;
        painter.drawLine(QPointF(left - 2.5, y), QPointF(left, y));
        DrawText(painter, QPointF(left - 3.5, y), QString::number(s), Qt::AlignRight | Qt::AlignVCenter);
    }
    DrawXNaClTitle(painter, QPointF((left + right) / 2.0, bottom + 3.0 + tickMetrics.height()),
                   kAxisTitlePt, QStringLiteral(" = NaCl/(NaCl+CaCl\u2082), mass ratio"));
    painter.setFont(PageFont(painter, kAxisTitlePt));
    DrawTurnedText(painter, QPointF(left - 7.0 - tickMetrics.horizontalAdvance(QStringLiteral("35")),
                                    (top + bottom) / 2.0),
                   -90.0, QStringLiteral("Salinity (wt.% NaCl+CaCl\u2082)"),
                   Qt::AlignHCenter | Qt::AlignBottom);

    painter.save();
    painter.setClipRect(frame.adjusted(-4, -4, 4, 4));
    DrawPoints(painter, data, XNaClSalinityShapes(projection), frame.adjusted(-4, -4, 4, 4));
    painter.restore();
    if (legend)
        DrawLegend(painter, *legend, legendAt);
}

void DrawTernary(QPainter& painter, const PlotData& data, double pageHeight)
{
    const double apexY = 30.0;
    const double side = std::min((pageHeight - apexY - 30.0) * 2.0 / std::sqrt(3.0), kPageWidthPt - 80.0);
    const double centreX = kPageWidthPt / 2.0 - 8.0;
    const TernaryProjection projection(centreX, apexY, side);
    const QPolygonF triangle({ToQt(projection.apex()), ToQt(projection.naclCorner()),
                              ToQt(projection.cacl2Corner())});
    QPainterPath triangleArea;
    triangleArea.addPolygon(triangle);
    triangleArea.closeSubpath();

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(triangleArea);
    DrawOutsideRange(painter, projection, triangleArea);

    // Grid every 5 wt.%: NaCl, CaCl2 and salinity (H2O) held constant.
    painter.setPen(QPen(kGridColour, 0.35));
    for (int c = 5; c < 35; c += 5) {
        const double f = c / kSalinityAxisMax;
        painter.drawLine(ToQt(projection.Map({1.0, double(c)})), ToQt(projection.Map({f, kSalinityAxisMax})));
        painter.drawLine(ToQt(projection.Map({0.0, double(c)})), ToQt(projection.Map({1.0 - f, kSalinityAxisMax})));
        painter.drawLine(ToQt(projection.Map({0.0, double(c)})), ToQt(projection.Map({1.0, double(c)})));
    }
    DrawIsotherms(painter, projection, LabelPlace::AlongSpan);
    DrawCotectic(painter, projection, 0.62, false, QStringLiteral("cotectic"));

    // Edges, with NaCl ticks on the right (the NaCl-H2O side) and CaCl2
    // ticks on the left.
    painter.setPen(QPen(Qt::black, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(triangle);
    painter.setPen(QPen(kCurveColour, 1.2));
    painter.drawPath(PathThrough(projection, NaClH2OSide()));
    painter.setFont(PageFont(painter, kTickPt));
    painter.setPen(QPen(Qt::black, 0.6));
    for (int c = 5; c <= 35; c += 5) {
        const QPointF r = ToQt(projection.Map({1.0, double(c)}));
        const QPointF l = ToQt(projection.Map({0.0, double(c)}));
        painter.drawLine(r, r + QPointF(2.5, 0));
        painter.drawLine(l, l - QPointF(2.5, 0));
        DrawText(painter, r + QPointF(3.5, 0), QString::number(c), Qt::AlignLeft | Qt::AlignVCenter);
        DrawText(painter, l - QPointF(3.5, 0), QString::number(c), Qt::AlignRight | Qt::AlignVCenter);
    }
    painter.setFont(PageFont(painter, kAxisTitlePt));
    const QPointF midRight = (ToQt(projection.apex()) + ToQt(projection.naclCorner())) / 2.0;
    const QPointF midLeft = (ToQt(projection.apex()) + ToQt(projection.cacl2Corner())) / 2.0;
    DrawTurnedText(painter, midRight + QPointF(17.0, -9.0), 60.0, QStringLiteral("NaCl (wt.%)"),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    DrawTurnedText(painter, midLeft + QPointF(-17.0, -9.0), -60.0, QStringLiteral("CaCl\u2082 (wt.%)"),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    DrawText(painter, ToQt(projection.apex()) - QPointF(0, 2.0), QStringLiteral("H\u2082O"),
             Qt::AlignHCenter | Qt::AlignBottom);
    painter.setFont(PageFont(painter, kTickPt));
    DrawText(painter, ToQt(projection.cacl2Corner()) + QPointF(0, 3.0),
             QStringLiteral("35 CaCl\u2082, 65 H\u2082O"), Qt::AlignHCenter | Qt::AlignTop);
    DrawText(painter, ToQt(projection.naclCorner()) + QPointF(0, 3.0),
             QStringLiteral("35 NaCl, 65 H\u2082O"), Qt::AlignHCenter | Qt::AlignTop);

    // Ice-melting temperatures of NaCl-H2O, inside the right edge.
    const QFont curveFont = PageFont(painter, kCurveLabelPt);
    painter.setFont(curveFont);
    const std::vector<SideMark> marks = NaClH2OSideMarks();
    std::vector<double> labelY;  // from the top: salinity grows downwards here
    for (const SideMark& m : marks)
        labelY.push_back(projection.Map(m.point).y);
    SpreadLabels(labelY, QFontMetricsF(curveFont, painter.device()).height() * 0.85,
                 projection.naclCorner().y - 4.0);
    painter.setPen(kCurveColour);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QPointF at = ToQt(projection.Map(marks[i].point));
        painter.drawLine(at, at - QPointF(2.0, 0));
        DrawText(painter, QPointF(at.x() - 2.5, labelY[i]), TemperatureText(marks[i].tmIce),
                 Qt::AlignRight | Qt::AlignVCenter, true);
    }

    DrawPoints(painter, data, XNaClSalinityShapes(projection), QRectF(0, 0, kPageWidthPt, pageHeight));
    // Right of the apex the page is empty: the legend goes there.
    if (data.grouped()) {
        const Legend legend = MakeLegend(painter, data, side * 0.55);
        DrawLegend(painter, legend, QPointF(kPageWidthPt - 3.0 - legend.size.width(), apexY - 6.0));
    }
}

// Salinity against Th: the points by group, each group's extent as a box
// and its mean as a cross, on axes fitted to the points.
void DrawThSalinity(QPainter& painter, const PlotData& data, double pageHeight)
{
    double thLow = INFINITY, thHigh = -INFINITY, salLow = INFINITY, salHigh = -INFINITY;
    for (const GroupExtent& e : data.extents()) {
        if (e.count == 0)
            continue;
        thLow = std::min(thLow, e.thMin);
        thHigh = std::max(thHigh, e.thMax);
        salLow = std::min(salLow, e.salinityMin);
        salHigh = std::max(salHigh, e.salinityMax);
    }
    if (!(thLow <= thHigh)) {  // nothing to draw: the axes still say what would be
        thLow = 100.0;
        thHigh = 500.0;
        salLow = 0.0;
        salHigh = kSalinityAxisMax;
    }
    const Axis thAxis = FitAxis(thLow, thHigh);
    const Axis salAxis = FitAxis(salLow, salHigh);

    const QFontMetricsF tickMetrics(PageFont(painter, kTickPt), painter.device());
    const int salDecimals = salAxis.Decimals();
    const QString widest =
        QString::fromStdString(FormatFixed(salAxis.high, salDecimals));
    const double left = 14.0 + tickMetrics.horizontalAdvance(widest) + tickMetrics.height();
    const double top = 21.0;
    const double bottom = pageHeight - 27.0;
    double right = kPageWidthPt - 8.0;
    std::optional<Legend> legend;
    if (data.grouped()) {
        legend = MakeLegend(painter, data, bottom - top);
        right = kPageWidthPt - 6.0 - legend->size.width();
    }
    const ThSalinityProjection projection({left, top, right - left, bottom - top}, thAxis, salAxis);
    const QRectF frame(left, top, right - left, bottom - top);
    const auto at = [&](double th, double salinity) { return ToQt(projection.Map(th, salinity)); };

    painter.fillRect(frame, Qt::white);
    painter.setPen(QPen(kGridColour, 0.35));
    const std::vector<double> thTicks = thAxis.Ticks();
    const std::vector<double> salTicks = salAxis.Ticks();
    for (double t : thTicks)
        painter.drawLine(at(t, salAxis.low), at(t, salAxis.high));
    for (double v : salTicks)
        painter.drawLine(at(thAxis.low, v), at(thAxis.high, v));

    painter.save();
    painter.setClipRect(frame.adjusted(-4, -4, 4, 4));
    // Boxes first, lightly filled, so that every point stays visible.
    const std::vector<GroupExtent>& extents = data.extents();
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count == 0)
            continue;
        QColor fill = Rgb(GroupColour(g));
        fill.setAlphaF(0.10);
        painter.setBrush(fill);
        painter.setPen(QPen(Rgb(GroupColour(g)), 0.6, Qt::DashLine));
        painter.drawRect(QRectF(at(extents[g].thMin, extents[g].salinityMax),
                                at(extents[g].thMax, extents[g].salinityMin)).normalized());
    }
    // The means, under the points: a cross with a white edge (none for a
    // group of one point, which is its own mean).
    for (std::size_t g = 0; g < extents.size(); ++g) {
        if (extents[g].count < 2)
            continue;
        const QPointF c = at(extents[g].thMean, extents[g].salinityMean);
        const double r = 2.2 * kMarkerRadius;
        for (const QPen& pen : {QPen(Qt::white, 2.2), QPen(Rgb(GroupColour(g)), 1.0)}) {
            painter.setPen(pen);
            painter.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
            painter.drawLine(c - QPointF(0, r), c + QPointF(0, r));
        }
    }
    // The points over the means, with their salinity bars; a point without
    // Th has no place on this diagram.
    DrawPoints(painter, data,
               [&at](const PlotPoint& p) {
                   PointShape shape;
                   if (!std::isfinite(p.th))
                       return shape;
                   shape.shown = true;
                   shape.marker = at(p.th, p.salinity);
                   if (std::isfinite(p.salinitySd) && p.salinitySd > 0.0)
                       shape.bars[shape.barCount++] =
                           QLineF(at(p.th, p.salinity - p.salinitySd), at(p.th, p.salinity + p.salinitySd));
                   return shape;
               },
               frame.adjusted(-4, -4, 4, 4));
    painter.restore();

    painter.setFont(PageFont(painter, kCurveLabelPt));
    painter.setPen(kLabelColour);
    DrawText(painter, QPointF(left + 2.0, top + 2.0),
             QStringLiteral("boxes: range of each group; +: its mean"), Qt::AlignLeft | Qt::AlignTop,
             true);

    painter.setPen(QPen(Qt::black, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setFont(PageFont(painter, kTickPt));
    for (double t : thTicks) {
        const QPointF p = at(t, salAxis.low);
        painter.drawLine(p, p + QPointF(0, 2.5));
        DrawText(painter, p + QPointF(0, 3.0), SignedText(FormatFixed(t, thAxis.Decimals())),
                 Qt::AlignHCenter | Qt::AlignTop);
    }
    for (double v : salTicks) {
        const QPointF p = at(thAxis.low, v);
        painter.drawLine(p - QPointF(2.5, 0), p);
        DrawText(painter, p - QPointF(3.5, 0), SignedText(FormatFixed(v, salDecimals)),
                 Qt::AlignRight | Qt::AlignVCenter);
    }
    painter.setFont(PageFont(painter, kAxisTitlePt));
    const QString thName = DrawableText(QString::fromStdString(data.thName()));
    DrawText(painter, QPointF((left + right) / 2.0, bottom + 3.0 + tickMetrics.height()),
             (thName.isEmpty() ? QStringLiteral("Th") : thName) + QStringLiteral(" (") + kDegreesC +
                 QStringLiteral(")"),
             Qt::AlignHCenter | Qt::AlignTop);
    DrawTurnedText(painter,
                   QPointF(left - 7.0 - tickMetrics.horizontalAdvance(widest), (top + bottom) / 2.0),
                   -90.0, QStringLiteral("Salinity (wt.% NaCl+CaCl\u2082)"),
                   Qt::AlignHCenter | Qt::AlignBottom);
    if (legend)
        DrawLegend(painter, *legend, QPointF(kPageWidthPt - 2.0 - legend->size.width(), top));
}

}  // namespace

void PaintDiagram(QPainter& painter, const PlotData& data, PlotType type, double pageHeightPt)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, kPageWidthPt, pageHeightPt), Qt::white);
    DrawTitle(painter, data, type, kPageWidthPt);
    switch (type) {
    case PlotType::Ternary:
        DrawTernary(painter, data, pageHeightPt);
        break;
    case PlotType::ThSalinity:
        DrawThSalinity(painter, data, pageHeightPt);
        break;
    case PlotType::SalinityXNaCl:
        DrawSalinityXNaCl(painter, data, pageHeightPt);
        break;
    }
}

}  // namespace quenwell::diagram
