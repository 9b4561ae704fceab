#pragma once

#include <QAccessible>
#include <QApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/TessarinApp.h"
#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/accessibility/SecretKeyFocus.h"
#include "ui/auth/LoginView.h"
#include "ui/platform/AccessibilityReturn.h"
#include "ui/platform/AccessibilitySwitch.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/SessionBus.h"

namespace tess::testing {

// The start as the program makes it, in this process: the buses checked, the accessibility switch
// made with the return of a bus that closes, then the whole app, shown, against a TLS test
// service. The cuts and returns the relay tells are counted.
struct StartedApp {
    // Far above starting the app and turning its bridge on, on a busy machine.
    static constexpr std::chrono::seconds kPatience{60};

    // What differs from one start to the next.
    struct Start {
        // The service's answer to a sign-in.
        test::ScriptedReply signIn = test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})");
        // How long a connection to the service may stay idle.
        std::chrono::milliseconds idle = std::chrono::seconds(10);
        // The service's further replies and the app's further dependencies, before the app is made.
        std::function<void(StartedApp&)> more = {};
    };

    StartedApp() : StartedApp(Start{}) {}
    explicit StartedApp(Start start) {
        checked = SessionBus::checkBuses(
            said,
            [this](BusRelay::Cut why) {
                ++cuts;
                if (why == BusRelay::Cut::closed) ++closed;
                cutNotice->cut();
            },
            nullptr, [this] { ++backs; });
        QApplication::setApplicationName(QStringLiteral("tessarin"));
        if (checked.relay) {
            secretKeys.emplace(checked.relay->secretKeys());
            returning.emplace(*checked.relay, cutNotice);
            accessibility.emplace(checked.accessibilityOn, checked.statusRead, [this] { returning->statusHeard(); });
        }
        service.reply("POST", "/api/login", std::move(start.signIn));
        session = std::make_shared<PinnedSession>(
            "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
            test::TestPki::shared().rsa().rootPem, start.idle);
        fakes.context.dependencies.set(APIClient::makeLive(service.origin(), session));
        if (start.more) start.more(*this);
        app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
        app->show();
    }
    ~StartedApp() {
        app.reset();
        QApplication::processEvents();
    }
    StartedApp(const StartedApp&) = delete;
    StartedApp& operator=(const StartedApp&) = delete;

    // Until the sign-in screen shows and the bridge is on: the screen, or null.
    LoginView* signInScreenWithTheBridgeOn() {
        LoginView* login = nullptr;
        if (!spinOnX(kPatience, [&] { return (login = loginViewOf(*app)) != nullptr; })) return nullptr;
        if (!spinOnX(kPatience, [] { return QAccessible::isActive(); })) return nullptr;
        return login;
    }

    void sendLogin(LoginFeature::Action action) {
        app->store().send(AppFeature::Unauthenticated{AuthFlowFeature::Login{std::move(action)}});
    }
    // Signs in through the store, as the sign-in screen does.
    void signIn(const std::string& name, const std::string& password) {
        sendLogin(LoginFeature::Binding::set(&LoginFeature::State::username, name));
        sendLogin(LoginFeature::Binding::set(&LoginFeature::State::password, password));
        sendLogin(LoginFeature::LoginTapped{});
    }

    std::vector<std::string> loginBodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : service.requests()) {
            if (request.method == "POST" && request.path == "/api/login") bodies.push_back(request.body);
        }
        return bodies;
    }

    std::ostringstream said;
    std::atomic<int> cuts = 0;
    std::atomic<int> closed = 0;
    std::atomic<int> backs = 0;
    std::shared_ptr<AccessibilityReturn::Notice> cutNotice = std::make_shared<AccessibilityReturn::Notice>();
    SessionBus::Checked checked;
    std::optional<SecretKeyFocus> secretKeys;
    std::optional<AccessibilityReturn> returning;
    std::optional<AccessibilitySwitch> accessibility;
    test::TestService service;
    std::shared_ptr<PinnedSession> session;
    ShellFakes fakes;
    HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    std::unique_ptr<TessarinApp> app;
};

}  // namespace tess::testing
