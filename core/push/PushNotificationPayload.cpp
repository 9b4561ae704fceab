#include "core/push/PushNotificationPayload.h"

#include <ostream>

#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

constexpr const char* kDefaultTitle = "Tessarin";

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The alert object inside "aps", when both are objects.
const nlohmann::json* alertObject(const nlohmann::json& userInfo) {
    const nlohmann::json* aps = member(userInfo, "aps");
    if (!aps || !aps->is_object()) return nullptr;
    const nlohmann::json* alert = member(*aps, "alert");
    return alert && alert->is_object() ? alert : nullptr;
}

}  // namespace

std::optional<PushNotificationPayload> PushNotificationPayload::read(const nlohmann::json& userInfo) {
    const auto typeText = text(userInfo, "type");
    const auto type = typeText ? notificationTypeFromRawValue(*typeText) : std::nullopt;
    if (!type) return std::nullopt;

    const nlohmann::json* alert = alertObject(userInfo);
    const nlohmann::json& source = alert ? *alert : userInfo;
    return PushNotificationPayload{*type, text(source, "title").value_or(kDefaultTitle),
                                   text(source, "body").value_or(""), text(userInfo, "deepLink")};
}

std::ostream& operator<<(std::ostream& os, const PushNotificationPayload& payload) {
    return FieldPrinter(os, "PushNotificationPayload")
        .field("type", payload.type)
        .field("title", payload.title)
        .field("body", payload.body)
        .field("deepLink", payload.deepLink)
        .end();
}

}  // namespace tess
