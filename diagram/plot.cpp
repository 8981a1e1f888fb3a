#include "diagram/plot.h"

#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <utility>

#include "diagram/layout.h"
#include "diagram/pdf_canvas.h"
#include "diagram/qt_canvas.h"
#include "diagram/svg_canvas.h"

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

// A descriptor as a Qt device, every write checked. After the first failed
// write the rest are taken and dropped, so that the painting devices finish
// quietly (libpng would print its own "Write Error" otherwise); the caller
// reports the first failure, with its cause.
class CheckedWriter final : public QIODevice {
public:
    explicit CheckedWriter(int fd) : fd_(fd) {}
    bool isSequential() const override { return true; }
    int writeErrno() const { return errno_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (errno_ == 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                errno_ = n < 0 ? errno : EIO;
        }
        return size;
    }

private:
    int fd_;
    int errno_ = 0;
};

bool PaintOn(QPaintDevice& device, double scale, const PlotData& data, const PlotOptions& options,
             const Page& page)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.scale(scale, scale);
    QtCanvas canvas(painter);
    DrawDiagram(canvas, data, options, page);
    return painter.end();
}

}  // namespace

bool WritePlot(const PlotData& data, const PlotOptions& options, PlotFormat format, int fd,
               const std::string& name, std::string* error)
{
    if (format == PlotFormat::Svg)
        return WriteSvgPlot(data, options, fd, name, error);
    if (format == PlotFormat::Pdf)
        return WritePdfPlot(data, options, fd, name, error);
    const QString target = PathText(name);
    const PlotSize size = options.size;
    if (const std::string problem = PlotSizeProblem(size); !problem.empty())
        return Fail(error, QString::fromStdString(problem));

    EnsureGuiApplication();
    CheckedWriter file(fd);
    file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);

    const Page page = PageOf(size);
    bool painted = false;
    switch (format) {
    case PlotFormat::Svg:
    case PlotFormat::Pdf:
        break;  // written above, without Qt
    case PlotFormat::Png: {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        if (image.isNull())
            break;
        const double dotsPerInch = size.width / (kPageWidthPt / 72.0);
        image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerInch / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dotsPerInch / 0.0254)));
        painted = PaintOn(image, size.width / kPageWidthPt, data, options, page) &&
                  image.save(&file, "PNG");
        break;
    }
    }
    if (file.writeErrno() != 0)
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": %2")
                               .arg(target, QString::fromLocal8Bit(std::strerror(file.writeErrno()))));
    if (!painted)
        return Fail(error, QStringLiteral("cannot write the diagram to \"%1\": painting failed").arg(target));
    return true;
}

}  // namespace quenwell::diagram
