// The program's resources: the dialog templates, the icon and the string
// table, handed to the window layer's registry by ID (res/resource_ids.h).
#pragma once

#include <vector>

#include "platform/resource_registry.h"

namespace quenwell::res {

/// Every dialog template of the program: the About box (100), the
/// calculator (102) and the five warnings (129 to 133).
std::vector<platform::DialogTemplate> DialogTemplates();

/// The images of the application icon: 32x32 and 16x16, 16 colours each.
std::vector<platform::IconImage> MainIconImages();

/// Registers every template, the icon and the strings. Safe to call again.
void RegisterResources();

}  // namespace quenwell::res
