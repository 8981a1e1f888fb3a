// The Quenwell executable: the one application object and the resources;
// the process entry is the window layer's.
#include "platform/app.h"
#include "platform/resource_registry.h"
#include "res/register_resources.h"
#include "ui/calculator_app.h"

namespace {

const platform::ResourceRegistrar registrar(&quenwell::res::RegisterResources);

CCalculatorApp theApp;

}  // namespace
