// The whole window layer in one include, for application code.
#pragma once

#include "platform/app.h"
#include "platform/cstring.h"
#include "platform/dialog.h"
#include "platform/paint.h"
#include "platform/resource_registry.h"
#include "platform/types.h"
#include "platform/wnd.h"
