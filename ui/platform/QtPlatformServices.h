#pragma once
#include "core/platform/PlatformServices.h"

namespace tess {

// The platform layers of the desktop app: clipboard, no haptics, desktop URL handler, share dialog.
PlatformServices qtPlatformServices();

}  // namespace tess
