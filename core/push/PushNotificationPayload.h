#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/push/TessarinNotificationType.h"

namespace tess {

// A notification's user info read into what the app uses of it.
struct PushNotificationPayload {
    TessarinNotificationType type = TessarinNotificationType::noteConsumed;
    std::string title;
    std::string body;
    std::optional<std::string> deepLink;  // not examined here

    // Nothing unless "type" is one of the four raw values. Title and body come from "aps"."alert"
    // when that is an object, else from the top level; values of the wrong kind count as missing.
    static std::optional<PushNotificationPayload> read(const nlohmann::json& userInfo);

    bool operator==(const PushNotificationPayload&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PushNotificationPayload& payload);

}  // namespace tess
