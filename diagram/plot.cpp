#include "diagram/plot.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <utility>

#include "diagram/painter.h"

namespace quenwell::diagram {
namespace {

// Painting text needs a QGuiApplication for its fonts. The batch tool has
// none until a diagram is asked for, and may run where there is no display,
// hence the offscreen platform unless the user chose one.
void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's start-up notes (no XDG_RUNTIME_DIR and the like) would mix with
    // the batch tool's own messages on standard error; keep only real errors.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "quenwell-batch: %s\n", qPrintable(message));
    });
    static int argc = 1;
    static char name[] = "quenwell-batch";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process on purpose: destroying it during static
    // destruction, after Qt's own globals, is not safe.
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    (void)app;
}

QString PathText(const std::string& path) { return QFile::decodeName(path.c_str()); }

bool Fail(std::string* error, const QString& message)
{
    if (error)
        *error = message.toStdString();
    return false;
}

bool PaintOn(QPaintDevice& device, double scale, const PlotData& data, PlotType type,
             double pageHeightPt)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.scale(scale, scale);
    PaintDiagram(painter, data, type, pageHeightPt);
    return painter.end();
}

}  // namespace

bool CanWritePlot(const std::string& path, std::string* error)
{
    const QFileInfo target(PathText(path));
    if (target.isDir())
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": it is a folder")
                               .arg(target.filePath()));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": no folder \"%2\"")
                               .arg(target.filePath(), folder.filePath()));
    if (!folder.isWritable())
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": the folder is not writable")
                               .arg(target.filePath()));
    return true;
}

bool WritePlot(const PlotData& data, const PlotOptions& options, const std::string& path,
               std::string* error)
{
    const QString target = PathText(path);
    const std::optional<PlotFormat> format = PlotFormatOf(path);
    if (!format)
        return Fail(error, QStringLiteral("cannot tell the diagram's format from \"%1\": "
                                          "the name must end in .svg, .pdf or .png")
                               .arg(target));
    const PlotSize size = options.size;
    if (size.width < kMinPlotSide || size.width > kMaxPlotSide || size.height < kMinPlotSide ||
        size.height > kMaxPlotSide)
        return Fail(error, QStringLiteral("diagram size %1x%2 is out of range")
                               .arg(size.width)
                               .arg(size.height));

    const std::string& input = data.inputName();
    if (!input.empty() && input != "-") {
        const QFileInfo in(PathText(input));
        const QFileInfo out(target);
        if (in.exists() && out.exists() && in.canonicalFilePath() == out.canonicalFilePath())
            return Fail(error, QStringLiteral("will not write the diagram over the input file \"%1\"")
                                   .arg(target));
    }

    EnsureGuiApplication();

    // Written under a temporary name beside the target and renamed at the
    // end: a failed run leaves any earlier file as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": %2")
                               .arg(target, file.errorString()));

    const double pageHeight = kPageWidthPt * size.height / size.width;
    const QString title = QStringLiteral("Quenwell diagram of %1")
                              .arg(DrawableText(QFileInfo(PathText(input.empty() ? "-" : input)).fileName()));
    bool painted = false;
    switch (*format) {
    case PlotFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setResolution(72);  // one unit is one point
        svg.setSize(QSize(static_cast<int>(std::lround(kPageWidthPt)),
                          static_cast<int>(std::lround(pageHeight))));
        svg.setViewBox(QRectF(0, 0, kPageWidthPt, pageHeight));
        svg.setTitle(title);
        painted = PaintOn(svg, 1.0, data, options.type, pageHeight);
        break;
    }
    case PlotFormat::Pdf: {
        constexpr int kPdfDpi = 720;
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfDpi);
        pdf.setPageSize(QPageSize(QSizeF(kPageWidthPt, pageHeight), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("quenwell-batch"));
        painted = PaintOn(pdf, kPdfDpi / 72.0, data, options.type, pageHeight);
        break;
    }
    case PlotFormat::Png: {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        if (image.isNull())
            break;
        const double dotsPerInch = size.width / (kPageWidthPt / 72.0);
        image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerInch / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dotsPerInch / 0.0254)));
        painted = PaintOn(image, size.width / kPageWidthPt, data, options.type, pageHeight) &&
                  image.save(&file, "PNG");
        break;
    }
    }
    if (!painted || file.error() != QFileDevice::NoError) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("painting failed");
        file.cancelWriting();
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": %2").arg(target, reason));
    }
    if (!file.commit())
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": %2")
                               .arg(target, file.errorString()));
    return true;
}

}  // namespace quenwell::diagram
