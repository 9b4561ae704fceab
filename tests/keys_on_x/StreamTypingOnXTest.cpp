// The whole app on a private X server (tests/silent_bus/run-on-x.sh), keyboard and mouse mixed as a
// user does, through real X events from another client: a line typed in a chat and sent by a click
// on Send, then the next line typed and sent by Return. Both reach the service sealed with the
// link's secret, and the stream sheet stays open.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/BuildConfig.h"
#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Sleep.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/notes/TempFolder.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/MainTabView.h"
#include "ui/auth/LoginView.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/SymbolButton.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/streams/StreamComposeBar.h"
#include "ui/streams/StreamWatchView.h"
#include "ui/streams/StreamsTabView.h"

namespace tess {
namespace {
namespace stream_typing_on_x_test {

using namespace std::chrono_literals;

// Far above starting the app, joining and a write on a busy machine.
constexpr auto kStreamPatience = 60s;


const std::string kStreamTokenId = "0123456789abcdef0123456789abcdef";
const std::string kStreamSecret = "fedcba9876543210fedcba9876543210";

StreamWatchView* shownWatchView() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* watch = window->findChild<StreamWatchView*>(); watch && watch->isVisible()) return watch;
    }
    return nullptr;
}

std::vector<std::string> writtenLines(const test::TestService& service, const std::string& writePath) {
    std::vector<std::string> lines;
    for (const auto& request : service.requests()) {
        if (request.method != "POST" || request.path != writePath) continue;
        const nlohmann::json body = nlohmann::json::parse(request.body);
        const EncryptedPayload payload{body.at("encryptedContent").get<std::string>(), body.at("iv").get<std::string>()};
        lines.push_back(CryptoEngine::live().decryptNote(payload, kStreamSecret, std::nullopt));
    }
    return lines;
}

bool askedFor(const test::TestService& service, const std::string& method, const std::string& path) {
    for (const auto& request : service.requests()) {
        if (request.method == method && request.path == path) return true;
    }
    return false;
}

TEST(KeyboardOnX, TypeClickSendTypeReturnSendsBothLinesAndTheStreamStaysOpen) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    const std::string streamPath = "/api/stream/" + kStreamTokenId + kStreamSecret;
    test::TestService service;
    service.reply("POST", "/api/login", test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    service.reply("POST", streamPath + "/join", test::ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
    service.reply("POST", streamPath + "/write", test::ScriptedReply::json(200, R"({"success":true})"));
    auto feed = std::make_shared<test::EventFeed>();
    service.handle("GET", streamPath + "/events", [feed](const test::RecordedRequest&) {
        test::ScriptedReply reply;
        reply.contentType = "text/event-stream";
        reply.feed = feed;
        return reply;
    });
    testing::ShellFakes fakes;
    testing::TempFolder data;
    auto session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    fakes.context.dependencies.set(APIClient::makeLive(service.origin(), session));
    fakes.context.dependencies.set(ServiceSession::over(service.origin(), session));
    fakes.context.dependencies.set(CryptoEngine::live());
    fakes.context.dependencies.set(StreamHistoryClient::live(data.path()));
    fakes.context.dependencies.set(Sleep::liveValue());
    testing::HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    auto app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
    app->show();
    // Signed in from the keyboard, once the sign-in screen is up.
    ASSERT_TRUE(testing::spinOnX(kStreamPatience, [&] { return testing::loginViewOf(*app) != nullptr; }));
    testing::spinOnX(500ms, [] { return false; });   // lets the window be mapped and painted
    {
        test::ChildProcess typist({TESS_X_TYPIST, "--focus", std::to_string(app->window().winId()), "ada", "Tab", "pw", "Return"});
        EXPECT_EQ(typist.exitStatus(), 0);
    }
    ASSERT_TRUE(testing::spinOnX(kStreamPatience, [&] { return app->window().findChild<MainTabView*>() != nullptr; }));

    // The stream's link opens its sheet, which joins and listens.
    app->handleURL(std::string(build::kWebOrigin) + "/stream/" + kStreamTokenId + kStreamSecret);
    StreamWatchView* watch = nullptr;
    ASSERT_TRUE(testing::spinOnX(kStreamPatience, [&] {
        watch = shownWatchView();
        return watch && watch->composeBar()->isVisible() && askedFor(service, "GET", streamPath + "/events");
    })) << "no joined chat shows";
    testing::spinOnX(500ms, [] { return false; });   // lets the sheet be mapped and painted
    StreamComposeBar& bar = *watch->composeBar();
    QWidget& sheet = *watch->window();

    // The desktop gives the sheet the keyboard; the user types a line and clicks Send.
    {
        test::ChildProcess typist({TESS_X_TYPIST, "--focus", std::to_string(sheet.winId()), "first", testing::clickAt(*bar.sendButton())});
        EXPECT_EQ(typist.exitStatus(), 0);
    }
    ASSERT_TRUE(testing::spinOnX(kStreamPatience, [&] {
        return writtenLines(service, streamPath + "/write").size() == 1 && !bar.isSending();
    })) << "the clicked line reached no service; the field holds \"" << bar.field()->text().toStdString() << "\"";
    EXPECT_EQ(QApplication::focusWidget(), bar.field()) << "typing goes on in the message field";

    // The next line, and Return.
    {
        test::ChildProcess typist({TESS_X_TYPIST, "second", "Return"});
        EXPECT_EQ(typist.exitStatus(), 0);
    }
    ASSERT_TRUE(testing::spinOnX(kStreamPatience, [&] { return writtenLines(service, streamPath + "/write").size() == 2; }))
        << "the field holds \"" << bar.field()->text().toStdString() << "\"";
    EXPECT_EQ(writtenLines(service, streamPath + "/write"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(shownWatchView(), watch) << "the stream sheet stays open";
    EXPECT_TRUE(sheet.isVisible());
    testing::savePng(sheet, "keys-on-x-stream-after-return");
    feed->close();
    app.reset();
    QApplication::processEvents();
}

}  // namespace stream_typing_on_x_test
}  // namespace
}  // namespace tess
