#include "core/push/TessarinAppDelegate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/push/RecordingPushPlatform.h"

namespace tess {
namespace {
namespace tessarin_app_delegate_test {

using nlohmann::json;

struct Launched {
    RecordingPushPlatform platform;
    TessarinAppDelegate delegate;
    Launched() { EXPECT_TRUE(delegate.didFinishLaunching(platform)); }
};

TEST(TessarinAppDelegate, LaunchRegistersTheFourCategoriesWithoutActions) {
    Launched app;
    EXPECT_EQ(app.platform.delegate(), &app.delegate);
    ASSERT_EQ(app.platform.categoryCalls().size(), 1u);
    const std::vector<NotificationCategory> expected = {
        {"note_consumed", {}}, {"note_expired", {}}, {"stream_activity", {}}, {"credits_low", {}}};
    EXPECT_EQ(app.platform.categoryCalls()[0], expected);
    EXPECT_EQ(app.platform.authorizationRequests(), 0);
    EXPECT_EQ(app.platform.remoteRegistrations(), 0);
}

TEST(TessarinAppDelegate, TokensAreLowerCaseHexKeptAndPassedOn) {
    Launched app;
    app.platform.deliverToken({0x00, 0xab, 0x10});  // before the callback is set: only kept
    EXPECT_EQ(app.delegate.lastDeviceToken(), "00ab10");

    std::vector<std::string> told;
    app.delegate.onDeviceTokenRegistered = [&](const std::string& token) { told.push_back(token); };
    std::vector<std::uint8_t> token32(32, 0xFE);
    app.platform.deliverToken(token32);
    std::string expected;
    for (int i = 0; i < 32; ++i) expected += "fe";
    EXPECT_EQ(app.delegate.lastDeviceToken(), expected);
    EXPECT_EQ(told, std::vector<std::string>{*app.delegate.lastDeviceToken()});

    testing::internal::CaptureStdout();
    app.platform.failRegistration("no network");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Tessarin] APNs registration failed: no network\n");
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(app.delegate.lastDeviceToken()->size(), 64u);
}

TEST(TessarinAppDelegate, PresentsEveryNotificationAndPassesOnWhatArrives) {
    Launched app;
    const json credits = {{"type", "credits_low"}};
    const json garbage = {{"type", 7}};
    const PresentationOptions shown{.banner = true, .sound = true, .badge = true};

    app.platform.present(credits);  // no callback yet
    app.platform.tap(credits);
    ASSERT_EQ(app.platform.presentations().size(), 1u);
    EXPECT_EQ(app.platform.presentations()[0].options, shown);

    std::vector<json> received, tapped;
    app.delegate.onNotificationReceived = [&](const json& info) { received.push_back(info); };
    app.delegate.onNotificationTapped = [&](const json& info) { tapped.push_back(info); };
    app.platform.present(garbage);
    app.platform.tap(credits);
    ASSERT_EQ(app.platform.presentations().size(), 2u);
    EXPECT_EQ(app.platform.presentations()[1].options, shown);
    EXPECT_EQ(received, std::vector<json>{garbage});
    EXPECT_EQ(tapped, std::vector<json>{credits});
}

}  // namespace tessarin_app_delegate_test
}  // namespace
}  // namespace tess
