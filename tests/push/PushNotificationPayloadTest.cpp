#include "core/push/PushNotificationPayload.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace push_notification_payload_test {

using nlohmann::json;
using Type = TessarinNotificationType;

TEST(TessarinNotificationType, RawValuesInOrder) {
    const std::vector<std::string> expected = {"note_consumed", "note_expired", "stream_activity", "credits_low"};
    std::vector<std::string> raw;
    for (const auto type : allCases<Type>()) {
        raw.emplace_back(rawValue(type));
        EXPECT_EQ(categoryIdentifier(type), rawValue(type));
        EXPECT_EQ(notificationTypeFromRawValue(rawValue(type)), type);
    }
    EXPECT_EQ(raw, expected);
    EXPECT_EQ(notificationTypeFromRawValue("Credits_Low"), std::nullopt);
    EXPECT_EQ(notificationTypeFromRawValue(""), std::nullopt);
}

TEST(PushNotificationPayload, ReadsTheDocumentedPlaces) {
    struct Case {
        const char* what;
        json userInfo;
        std::optional<PushNotificationPayload> expected;
    };
    const std::vector<Case> table = {
        {"alert object and top-level link",
         {{"type", "credits_low"},
          {"aps", {{"alert", {{"title", "Low"}, {"body", "2 left"}}}}},
          {"deepLink", "tessarin://compose"},
          {"title", "ignored"}},
         PushNotificationPayload{Type::creditsLow, "Low", "2 left", "tessarin://compose"}},
        {"alert as plain text: top-level title and body",
         {{"type", "note_consumed"}, {"aps", {{"alert", "plain"}}}, {"title", "T"}, {"body", "B"}},
         PushNotificationPayload{Type::noteConsumed, "T", "B", std::nullopt}},
        {"alert as plain text, nothing at the top level",
         {{"type", "note_expired"}, {"aps", {{"alert", "plain"}}}},
         PushNotificationPayload{Type::noteExpired, "Tessarin", "", std::nullopt}},
        {"empty alert object: the top-level title is not read",
         {{"type", "stream_activity"}, {"aps", {{"alert", json::object()}}}, {"title", "Top"}, {"body", "x"}},
         PushNotificationPayload{Type::streamActivity, "Tessarin", "", std::nullopt}},
        {"aps not an object",
         {{"type", "stream_activity"}, {"aps", 3}, {"title", "Top"}},
         PushNotificationPayload{Type::streamActivity, "Top", "", std::nullopt}},
        {"values of the wrong kind count as missing",
         {{"type", "credits_low"}, {"aps", {{"alert", {{"title", 1}, {"body", nullptr}}}}}, {"deepLink", 42}},
         PushNotificationPayload{Type::creditsLow, "Tessarin", "", std::nullopt}},
        {"a link inside aps is not read",
         {{"type", "credits_low"}, {"aps", {{"deepLink", "tessarin://compose"}}}},
         PushNotificationPayload{Type::creditsLow, "Tessarin", "", std::nullopt}},
        {"unknown type", {{"type", "note_opened"}, {"title", "T"}}, std::nullopt},
        {"type is a number", {{"type", 1}, {"aps", {{"alert", {{"title", "T"}}}}}}, std::nullopt},
        {"type in another case", {{"type", "CREDITS_LOW"}}, std::nullopt},
        {"no type", {{"title", "T"}}, std::nullopt},
        {"not an object", json::array({"type", "credits_low"}), std::nullopt},
        {"a bare text", json("credits_low"), std::nullopt},
        {"null", json(), std::nullopt},
    };
    for (const auto& c : table) {
        EXPECT_EQ(PushNotificationPayload::read(c.userInfo), c.expected) << c.what;
    }
}

}  // namespace push_notification_payload_test
}  // namespace
}  // namespace tess
