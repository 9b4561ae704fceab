#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/PresentationOptions.h"

namespace tess {

// What the push platform tells the app, always on the main thread. A notification's user info is
// its payload as a JSON object.
class PushDelegate {
public:
    virtual ~PushDelegate() = default;

    virtual void didRegisterForRemoteNotifications(std::span<const std::uint8_t> deviceToken) = 0;
    virtual void didFailToRegisterForRemoteNotifications(const std::string& description) = 0;
    // A notification arriving while the app is in front; the answer says how to show it.
    virtual PresentationOptions willPresent(const nlohmann::json& userInfo) = 0;
    // The user tapped a notification.
    virtual void didReceive(const nlohmann::json& userInfo) = 0;
};

}  // namespace tess
