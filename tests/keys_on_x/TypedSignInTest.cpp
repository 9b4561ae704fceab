// The whole app on a private X server (tests/silent_bus/run-on-x.sh), driven by real key events
// from another X client before anything is clicked or focused by the test: what is typed at the first start lands in the
// sign-in form, and what sign-in sends to the service says so.
#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessTextField.h"
#include "ui/platform/FreedesktopNotifications.h"

namespace tess {
namespace {
namespace typed_sign_in_test {

using namespace std::chrono_literals;

// Far above starting the app and signing in on a busy machine.
constexpr auto kPatience = 60s;




std::vector<std::string> loginBodies(const test::TestService& service) {
    std::vector<std::string> bodies;
    for (const auto& request : service.requests()) {
        if (request.method == "POST" && request.path == "/api/login") bodies.push_back(request.body);
    }
    return bodies;
}

TEST(KeyboardOnX, KeysTypedAtTheFirstStartSignIn) {
    if (!testing::onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    test::TestService service;
    service.reply("POST", "/api/login", test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
    testing::ShellFakes fakes;
    auto session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    fakes.context.dependencies.set(APIClient::makeLive(service.origin(), session));
    testing::HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    auto app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
    app->show();

    // The sign-in screen is up; nothing has been clicked and no focus was set from here.
    LoginView* login = nullptr;
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return (login = testing::loginViewOf(*app)) != nullptr; }));
    testing::spinOnX(500ms, [] { return false; });   // lets the window be mapped and painted

    // The desktop gives the new window the keyboard, as a window manager does; then the user types.
    const std::string window = std::to_string(app->window().winId());
    test::ChildProcess typist({TESS_X_TYPIST, "--focus", window, "ada", "Tab", "s3cret", "Return"});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !loginBodies(service).empty(); })) << "no sign-in reached the service";
    EXPECT_EQ(typist.exitStatus(), 0);
    EXPECT_EQ(login->usernameField()->text(), QStringLiteral("ada"));
    const auto bodies = loginBodies(service);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find(R"("username":"ada")"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find(R"("password":"s3cret")"), std::string::npos) << bodies[0];
    testing::savePng(app->window(), "keys-on-x-signed-in");
    app.reset();
    QApplication::processEvents();
}

}  // namespace typed_sign_in_test
}  // namespace
}  // namespace tess
