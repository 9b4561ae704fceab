#pragma once
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "app/TessarinApp.h"
#include "core/push/RecordingPushPlatform.h"
#include "tests/support/EventLoopSpin.h"
#include "tests/ui_root/ShellFakes.h"
#include "tests/ui_root/SignedIn.h"

namespace tess::testing {

// The application over fakes, with a held owner's check and a recording push platform.
struct FakedApp {
    using Phase = ScenePhaseWatcher::Phase;

    explicit FakedApp(bool lockSwitch = false, bool grants = true) {
        fakes.setLockSwitch(lockSwitch);
        push.grantsAuthorization = grants;
        app = std::make_unique<TessarinApp>(fakes.context, owner, push, log.reducer());
    }
    ~FakedApp() {
        app.reset();
        QApplication::processEvents();
    }

    // Shown and in front, as after a start.
    void start() {
        app->show();
        app->window().activateWindow();
        ASSERT_TRUE(spinUntil([&] { return app->scenePhase() == Phase::active && signedOut(); }));
    }
    void signIn() {
        app->store().send(signedIn("Ada"));
        ASSERT_TRUE(std::holds_alternative<MainTabFeature::State>(app->store().state()));
    }
    void minimise() {
        app->window().showMinimized();
        QApplication::processEvents();
    }
    void restore() {
        app->comeForward();
        ASSERT_TRUE(spinUntil([&] { return app->scenePhase() == Phase::active; }));
    }
    bool signedOut() const { return std::holds_alternative<AuthFlowFeature::State>(app->store().state()); }

    ShellFakes fakes;
    HeldOwnerAuthenticator owner;
    RecordingPushPlatform push;
    ActionLog log;
    std::unique_ptr<TessarinApp> app;
};

}  // namespace tess::testing
