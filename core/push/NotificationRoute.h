#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Where a notification leads a signed-in user, decided from its user info alone.
struct NotificationRoute {
    enum class Kind { nothing, reloadAccount, openURL, openStream };

    Kind kind = Kind::nothing;
    // The link to open (it parses as a deep link), or the stream's full token (it passes the
    // token test); empty otherwise.
    std::string value;

    // Shown in front: a readable payload reloads the account, anything else does nothing.
    static NotificationRoute received(const nlohmann::json& userInfo);
    // Tapped: the payload's deep link when it parses; else a stream-activity push opens its
    // "streamToken" when that is a valid token; everything else reloads the account.
    static NotificationRoute tapped(const nlohmann::json& userInfo);

    bool operator==(const NotificationRoute&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NotificationRoute& route);

}  // namespace tess
