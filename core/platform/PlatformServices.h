#pragma once
#include <memory>

#include "core/platform/Haptics.h"
#include "core/platform/Pasteboard.h"
#include "core/platform/ShareService.h"
#include "core/platform/UrlOpener.h"

namespace tess {

// The platform layers a screen may reach, handed to screens by whoever builds them.
struct PlatformServices {
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<ShareService> share;
};

}  // namespace tess
