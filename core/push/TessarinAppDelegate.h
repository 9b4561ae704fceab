#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/PushDelegate.h"
#include "core/platform/PushPlatform.h"

namespace tess {

// The app's end of the push platform: keeps the last device token and hands tokens,
// notifications shown in front and taps to whoever the app connected. Main thread only; the
// callbacks are empty until the app sets them, and what arrives before is not passed on.
class TessarinAppDelegate final : public PushDelegate {
public:
    std::function<void(const std::string& token)> onDeviceTokenRegistered;
    std::function<void(const nlohmann::json& userInfo)> onNotificationReceived;
    std::function<void(const nlohmann::json& userInfo)> onNotificationTapped;

    // The last token the platform delivered, as lower-case hex; never cleared.
    const std::optional<std::string>& lastDeviceToken() const { return lastDeviceToken_; }

    // At launch: becomes the platform's delegate and registers one category per notification type.
    bool didFinishLaunching(PushPlatform& platform);

    void didRegisterForRemoteNotifications(std::span<const std::uint8_t> deviceToken) override;
    // Prints one line to standard output; nothing else changes.
    void didFailToRegisterForRemoteNotifications(const std::string& description) override;
    // Always shown as banner with sound and badge.
    PresentationOptions willPresent(const nlohmann::json& userInfo) override;
    void didReceive(const nlohmann::json& userInfo) override;

private:
    static void registerNotificationCategories(PushPlatform& platform);

    std::optional<std::string> lastDeviceToken_;
};

}  // namespace tess
