// The Quenwell executable: the one application object, the resources, and
// the process entry.
#include <cstdio>
#include <cstdlib>

#include "platform/app.h"
#include "platform/resource.h"
#include "res/resources.h"
#include "ui/calculator_app.h"

namespace {

const platform::ResourceRegistrar registrar(&quenwell::res::RegisterResources);

CCalculatorApp theApp;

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
        const char* self = argc > 0 && argv[0] && *argv[0] ? argv[0] : "Quenwell";
        std::fprintf(stderr,
                     "Quenwell is a desktop program and needs a display, but none is set\n"
                     "(neither DISPLAY nor WAYLAND_DISPLAY). Start it from a desktop session,\n"
                     "or in a virtual display with:\n"
                     "  xvfb-run -a %s\n",
                     self);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
