#include "core/push/NotificationRoute.h"

#include <ostream>

#include "core/links/DeepLinkParser.h"
#include "core/push/PushNotificationPayload.h"

namespace tess {
namespace {

NotificationRoute reload() { return {NotificationRoute::Kind::reloadAccount, {}}; }

// Only a text that is a full token: anything else would reach request paths unchecked.
NotificationRoute streamRoute(const nlohmann::json& userInfo) {
    const auto it = userInfo.find("streamToken");
    if (it == userInfo.end() || !it->is_string()) return reload();
    const auto& token = it->get_ref<const std::string&>();
    if (!DeepLinkParser::isFullToken(token)) return reload();
    return {NotificationRoute::Kind::openStream, token};
}

}  // namespace

NotificationRoute NotificationRoute::received(const nlohmann::json& userInfo) {
    return PushNotificationPayload::read(userInfo) ? reload() : NotificationRoute{};
}

NotificationRoute NotificationRoute::tapped(const nlohmann::json& userInfo) {
    const auto payload = PushNotificationPayload::read(userInfo);
    if (!payload) return reload();
    if (payload->deepLink && DeepLinkParser::parse(*payload->deepLink)) return {Kind::openURL, *payload->deepLink};
    if (payload->type == TessarinNotificationType::streamActivity) return streamRoute(userInfo);
    return reload();
}

std::ostream& operator<<(std::ostream& os, const NotificationRoute& route) {
    switch (route.kind) {
        case NotificationRoute::Kind::nothing: return os << "nothing";
        case NotificationRoute::Kind::reloadAccount: return os << "reloadAccount";
        case NotificationRoute::Kind::openURL: return os << "openURL(" << route.value << ')';
        case NotificationRoute::Kind::openStream: return os << "openStream(" << route.value << ')';
    }
    return os;
}

}  // namespace tess
