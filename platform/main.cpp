// The process entry of a program built on the window layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/app.h"

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

const char* ProgramName(const char* self)
{
    const char* slash = std::strrchr(self, '/');
    return slash ? slash + 1 : self;
}

const char* g_self = "this program";
std::vector<std::string> g_startupNotes;

// While Qt opens the display: a display that cannot be opened ends in a
// fatal message and an abort, with advice to reinstall; say instead which
// display failed and what the user can do, and exit with status 1. Qt's
// other notes of that moment are kept and printed once it succeeded.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        g_startupNotes.push_back(message.toStdString());
        return;
    }
    const bool wayland = !IsSet("DISPLAY") && IsSet("WAYLAND_DISPLAY");
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = std::getenv(variable);
    std::fprintf(stderr,
                 "%s cannot open the display \"%s\" (set in %s): nothing answers there,\n"
                 "or it refuses the connection. Start it from a desktop session, or in a\n"
                 "virtual display with:\n"
                 "  xvfb-run -a %s\n",
                 ProgramName(g_self), display ? display : "", variable, g_self);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    g_self = argc > 0 && argv[0] && *argv[0] ? argv[0] : "this program";
    // Without a display Qt would abort with a message about its platform
    // plugin; say what the user can do instead. A chosen QT_QPA_PLATFORM
    // (offscreen, vnc...) needs no display.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "%s is a desktop program and needs a display, but none is set\n"
                     "(neither DISPLAY nor WAYLAND_DISPLAY). Start it from a desktop session,\n"
                     "or in a virtual display with:\n"
                     "  xvfb-run -a %s\n",
                     ProgramName(g_self), g_self);
        return 1;
    }
    // The program reads no arguments; Qt sees none either.
    static int qtArgc = argc > 0 ? 1 : 0;
    const QtMessageHandler previous = qInstallMessageHandler(&StartupMessages);
    const auto qtApp = std::make_unique<QApplication>(qtArgc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& note : g_startupNotes)
        std::fprintf(stderr, "%s\n", note.c_str());
    g_startupNotes.clear();
    return AfxWinMain(argc, argv);
}
