#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/store/Store.h"
#include "tests/shell/GateFixture.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RootView.h"

namespace tess::testing {

// The window over a real root store on fakes, shown, launched and active, on the sign-in screen.
// `prepare` sets what the fakes answer before the store is made.
struct RootWindow {
    explicit RootWindow(const std::function<void(ShellFakes&)>& prepare = {}) {
        if (prepare) prepare(fakes);
        store = std::make_unique<Store<AppFeature::State, AppFeature::Action>>(
            AppFeature::State{AppFeature::SplashLoading{}}, log.reducer(), fakes.context.dependencies,
            fakes.context.executor);
        view = std::make_unique<RootView>(RootView::FeatureStore(*store), fakes.context);
        view->resize(390, 844);
        showScreen(*view);
        activate(*view);
        EXPECT_TRUE(spinUntil([&] { return signIn() != nullptr; }));
        QApplication::processEvents();
    }
    ~RootWindow() {
        view.reset();
        QApplication::processEvents();
    }

    static void activate(QWidget& window) {
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }

    AuthFlowView* signIn() const { return qobject_cast<AuthFlowView*>(view->screen()); }
    MainTabView* tabs() const { return qobject_cast<MainTabView*>(view->screen()); }

    ShellFakes fakes;
    ActionLog log;
    std::unique_ptr<Store<AppFeature::State, AppFeature::Action>> store;
    std::unique_ptr<RootView> view;
};

}  // namespace tess::testing
