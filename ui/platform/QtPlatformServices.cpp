#include "ui/platform/QtPlatformServices.h"

#include "core/platform/SilentHaptics.h"
#include "ui/platform/QtPasteboard.h"
#include "ui/platform/QtShareService.h"
#include "ui/platform/QtUrlOpener.h"

namespace tess {

PlatformServices qtPlatformServices() {
    PlatformServices services;
    services.pasteboard = std::make_shared<QtPasteboard>();
    services.haptics = std::make_shared<SilentHaptics>();
    services.urlOpener = std::make_shared<QtUrlOpener>();
    services.share = std::make_shared<QtShareService>(services.pasteboard, services.urlOpener);
    return services;
}

}  // namespace tess
