#include "core/push/DeviceTokenSource.h"

#include <utility>

#include "core/foundation/Unimplemented.h"
#include "core/push/TessarinAppDelegate.h"

namespace tess {

DeviceTokenSource DeviceTokenSource::of(std::weak_ptr<const TessarinAppDelegate> delegate) {
    return DeviceTokenSource{[delegate = std::move(delegate)]() -> std::optional<std::string> {
        const auto live = delegate.lock();
        return live ? live->lastDeviceToken() : std::nullopt;
    }};
}

DeviceTokenSource DeviceTokenSource::liveValue() {
    return DeviceTokenSource{[] { return std::optional<std::string>(); }};
}

DeviceTokenSource DeviceTokenSource::testValue() {
    return DeviceTokenSource{
        []() -> std::optional<std::string> { unimplemented("deviceTokenSource.lastDeviceToken"); }};
}

}  // namespace tess
