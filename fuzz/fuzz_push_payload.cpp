// Notification payloads from outside: bytes -> strict JSON -> the payload reader and the routing
// of a notification shown or tapped. Nothing throws past the JSON parser; a stream is only opened
// with a valid token and a link only when it parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/foundation/JsonError.h"
#include "core/foundation/JsonValues.h"
#include "core/links/DeepLinkParser.h"
#include "core/push/NotificationRoute.h"
#include "core/push/PushNotificationPayload.h"

namespace {

void check(const tess::NotificationRoute& route) {
    using Kind = tess::NotificationRoute::Kind;
    switch (route.kind) {
        case Kind::openStream:
            if (!tess::DeepLinkParser::isFullToken(route.value)) std::abort();
            break;
        case Kind::openURL:
            if (!tess::DeepLinkParser::parse(route.value)) std::abort();
            break;
        case Kind::nothing:
        case Kind::reloadAccount:
            if (!route.value.empty()) std::abort();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json userInfo;
    try {
        userInfo = tess::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const tess::JsonError&) {
        return 0;
    }
    const auto payload = tess::PushNotificationPayload::read(userInfo);
    const auto received = tess::NotificationRoute::received(userInfo);
    if ((received.kind == tess::NotificationRoute::Kind::reloadAccount) != payload.has_value()) std::abort();
    check(received);
    check(tess::NotificationRoute::tapped(userInfo));
    return 0;
}
