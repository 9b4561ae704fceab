#include "core/push/TessarinAppDelegate.h"

#include <unistd.h>

#include "core/foundation/Hex.h"
#include "core/foundation/StderrLog.h"
#include "core/push/TessarinNotificationType.h"

namespace tess {

bool TessarinAppDelegate::didFinishLaunching(PushPlatform& platform) {
    platform.setDelegate(this);
    registerNotificationCategories(platform);
    return true;
}

void TessarinAppDelegate::registerNotificationCategories(PushPlatform& platform) {
    std::vector<NotificationCategory> categories;
    for (const auto type : allCases<TessarinNotificationType>()) {
        categories.push_back(NotificationCategory{std::string(categoryIdentifier(type)), {}});
    }
    platform.setCategories(std::move(categories));
}

void TessarinAppDelegate::didRegisterForRemoteNotifications(std::span<const std::uint8_t> deviceToken) {
    lastDeviceToken_ = hexEncode(deviceToken);
    if (onDeviceTokenRegistered) onDeviceTokenRegistered(*lastDeviceToken_);
}

void TessarinAppDelegate::didFailToRegisterForRemoteNotifications(const std::string& description) {
    // On stdout as ever, but never waiting on it: this comes during the start.
    StderrLog(STDOUT_FILENO) << "[Tessarin] APNs registration failed: " << description << '\n';
}

PresentationOptions TessarinAppDelegate::willPresent(const nlohmann::json& userInfo) {
    if (onNotificationReceived) onNotificationReceived(userInfo);
    return PresentationOptions{.banner = true, .sound = true, .badge = true};
}

void TessarinAppDelegate::didReceive(const nlohmann::json& userInfo) {
    if (onNotificationTapped) onNotificationTapped(userInfo);
}

}  // namespace tess
