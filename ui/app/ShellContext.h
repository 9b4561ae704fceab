#pragma once
#include <memory>

#include "core/platform/DocumentPicker.h"
#include "core/platform/PlatformServices.h"
#include "core/store/Dependencies.h"
#include "core/store/MainThreadExecutor.h"

namespace tess {

// What the app's screens are built with: the dependencies every store they make is given (live
// from the program, fakes from tests), the main-thread executor of those stores and the platform
// layers a screen reaches.
struct ShellContext {
    Dependencies dependencies;
    std::shared_ptr<MainThreadExecutor> executor;
    PlatformServices services;
    std::shared_ptr<DocumentPicker> documentPicker;
};

}  // namespace tess
