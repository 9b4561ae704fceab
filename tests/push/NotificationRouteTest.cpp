#include "core/push/NotificationRoute.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/links/DeepLinkParser.h"

namespace tess {
namespace {
namespace notification_route_test {

using nlohmann::json;
using Kind = NotificationRoute::Kind;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kNoteLink = "https://" + DeepLinkParser::webHost() + "/note/" + kToken;

const NotificationRoute kReload{Kind::reloadAccount, {}};
const NotificationRoute kNothing{};

json push(const char* type) { return {{"type", type}}; }
json with(json info, const char* key, json value) {
    info[key] = std::move(value);
    return info;
}

TEST(NotificationRoute, Received) {
    EXPECT_EQ(NotificationRoute::received(push("credits_low")), kReload);
    EXPECT_EQ(NotificationRoute::received(with(push("stream_activity"), "deepLink", kNoteLink)), kReload);
    EXPECT_EQ(NotificationRoute::received(json::object()), kNothing);
    EXPECT_EQ(NotificationRoute::received(push("unknown")), kNothing);
    EXPECT_EQ(NotificationRoute::received(json(5)), kNothing);
}

TEST(NotificationRoute, Tapped) {
    struct Case {
        const char* what;
        json userInfo;
        NotificationRoute expected;
    };
    const json stream = push("stream_activity");
    const std::vector<Case> table = {
        {"unreadable", {{"streamToken", kToken}}, kReload},
        {"unreadable, not an object", json("x"), kReload},
        {"link parses", with(push("note_consumed"), "deepLink", kNoteLink), {Kind::openURL, kNoteLink}},
        {"link parses, before the stream token",
         with(with(stream, "deepLink", "tessarin://compose"), "streamToken", kToken),
         {Kind::openURL, "tessarin://compose"}},
        {"link does not parse: by type", with(push("credits_low"), "deepLink", "https://evil.example/x"), kReload},
        {"link does not parse, stream type",
         with(with(stream, "deepLink", "not a url"), "streamToken", kToken),
         {Kind::openStream, kToken}},
        {"stream token valid", with(stream, "streamToken", kToken), {Kind::openStream, kToken}},
        {"stream token not a token", with(stream, "streamToken", "../../api/account"), kReload},
        {"stream token upper case", with(stream, "streamToken", std::string(64, 'A')), kReload},
        {"stream token a number", with(stream, "streamToken", 12), kReload},
        {"stream token missing", stream, kReload},
        {"other type with a stream token", with(push("note_expired"), "streamToken", kToken), kReload},
    };
    for (const auto& c : table) {
        EXPECT_EQ(NotificationRoute::tapped(c.userInfo), c.expected) << c.what;
    }
}

}  // namespace notification_route_test
}  // namespace
}  // namespace tess
