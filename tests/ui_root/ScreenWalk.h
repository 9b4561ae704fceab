#pragma once
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/support/EventLoopSpin.h"
#include "tests/ui_root/FakedApp.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RootView.h"
#include "ui/app/SheetDialog.h"
#include "ui/auth/LoginView.h"
#include "ui/design/LinkButton.h"

namespace tess::testing {

// What the walk shows: the window (or the sheet over it) and the face's name.
using ScreenVisit = std::function<void(QWidget& window, const std::string& name)>;

// Brings a started application at the sign-in screen through each face of its screens, for the
// tables that walk them all: sign-in, each face of the registration sheet, each tab once signed in,
// and the lock screen.
inline void walkEveryScreen(FakedApp& app, const ScreenVisit& visit) {
    TessarinWindow& window = app.app->window();
    visit(window, "sign-in");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    auto* auth = qobject_cast<AuthFlowView*>(app.app->rootView()->screen());
    ASSERT_NE(auth, nullptr);
    auth->loginView()->registerLink()->tap();
    QApplication::processEvents();
    QPointer<SheetDialog> registration = auth->registerSheet();
    ASSERT_NE(registration, nullptr);
    using Register = RegisterFeature;
    const auto toRegistration = [&](Register::Action action) {
        app.app->store().send(AppFeature::Unauthenticated{AuthFlowFeature::Register{std::move(action)}});
    };
    const struct {
        const char* name;
        std::function<void()> show;
    } faces[] = {
        {"form",
         [&] {
             toRegistration(Register::Binding::set(&Register::State::username, std::string("ada-of-the-night-shift")));
             toRegistration(Register::Binding::set(
                 &Register::State::errorMessage,
                 std::optional<std::string>("This username is taken. Try another one, or sign in.")));
         }},
        {"password",
         [&] {
             toRegistration(Register::Binding::set(&Register::State::errorMessage, std::optional<std::string>()));
             toRegistration(Register::Binding::set(&Register::State::registeredPassword,
                                                   std::optional<SharedText>("c0rrect-h0rse-battery-staple-91x")));
         }},
    };
    for (const auto& face : faces) {
        face.show();
        QApplication::processEvents();
        ASSERT_FALSE(registration.isNull());
        visit(*registration, std::string("registration-") + face.name);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    registration->reject();
    ASSERT_TRUE(spinUntil([&] { return registration.isNull(); }));

    app.signIn();
    using Tab = MainTabFeature::State::Tab;
    const struct {
        Tab tab;
        const char* name;
    } tabs[] = {{Tab::notes, "dashboard"}, {Tab::chat, "chat"}, {Tab::streams, "streams"}, {Tab::settings, "settings"}};
    for (const auto& tab : tabs) {
        app.app->store().send(
            AppFeature::Authenticated{MainTabFeature::Binding::set(&MainTabFeature::State::selectedTab, tab.tab)});
        visit(window, tab.name);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }

    app.minimise();
    app.restore();
    ASSERT_NE(app.app->lock().lockView(), nullptr);
    visit(window, "lock");
}

}  // namespace tess::testing
