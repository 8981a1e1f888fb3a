// The process entry of a program built on the window layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/app.h"

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Without a display Qt would abort with a message about its platform
    // plugin; say what the user can do instead. A chosen QT_QPA_PLATFORM
    // (offscreen, vnc...) needs no display.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        const char* self = argc > 0 && argv[0] && *argv[0] ? argv[0] : "this program";
        const char* slash = std::strrchr(self, '/');
        std::fprintf(stderr,
                     "%s is a desktop program and needs a display, but none is set\n"
                     "(neither DISPLAY nor WAYLAND_DISPLAY). Start it from a desktop session,\n"
                     "or in a virtual display with:\n"
                     "  xvfb-run -a %s\n",
                     slash ? slash + 1 : self, self);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
