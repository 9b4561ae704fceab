#include "ui/app/RootView.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/store/Store.h"
#include "tests/shell/GateFixture.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/SplashView.h"
#include "ui/auth/LoginView.h"
#include "ui/auth/RegisterView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TapTarget.h"

namespace tess {
namespace {
namespace root_view_test {

using testing::ActionLog;
using State = AppFeature::State;
using Action = AppFeature::Action;

// A root screen over a real root store on fakes, not shown yet.
struct RootScreen {
    RootScreen() {
        store = std::make_unique<Store<State, Action>>(State{AppFeature::SplashLoading{}}, log.reducer(),
                                                       fakes.context.dependencies, fakes.context.executor);
        view = std::make_unique<RootView>(RootView::FeatureStore(*store), fakes.context);
        view->resize(390, 844);
    }
    ~RootScreen() {
        view.reset();
        QApplication::processEvents();  // replaced screens go
    }

    AuthFlowView* signIn() const { return qobject_cast<AuthFlowView*>(view->screen()); }
    // Shows the screen and lets the launch that follows the splash's first frame land.
    void showLaunched() const { showLaunched(*view); }
    void showLaunched(RootView& root) const {
        const auto launches = log.count<AppFeature::AppLaunched>();
        testing::showScreen(root);
        ASSERT_TRUE(testing::spinUntil([&] { return log.count<AppFeature::AppLaunched>() > launches; }));
        QApplication::processEvents();
    }
    template <class Case>
    bool in() const {
        return std::holds_alternative<Case>(store->state());
    }

    testing::ShellFakes fakes;
    ActionLog log;
    std::unique_ptr<Store<State, Action>> store;
    std::unique_ptr<RootView> view;
};

TEST(RootView, FacesFromSplashToSignInToRegistrationToMainTabWithOneLaunch) {
    RootScreen root;
    auto* splash = qobject_cast<SplashView*>(root.view->screen());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(root.log.actions->size(), 0u) << "nothing is sent before the screen is shown";
    splash->freezeAt(0.2, 0.8);
    testing::saveLightAndDarkPngs(*root.view, "root-splash", "root-splash-dark");

    // The window comes up with the splash; the launch and the sign-in screen follow its first frame.
    bool splashPaintedBeforeLaunch = false;
    QObject::connect(splash, &SplashView::painted, [&] {
        if (root.log.count<AppFeature::AppLaunched>() == 0) splashPaintedBeforeLaunch = true;
    });
    testing::showScreen(*root.view);
    ASSERT_TRUE(testing::spinUntil([&] { return root.signIn() != nullptr; }));
    EXPECT_TRUE(splashPaintedBeforeLaunch);
    EXPECT_EQ(root.log.count<AppFeature::AppLaunched>(), 1);
    EXPECT_EQ(InterfaceStyleSource::styleFor(root.signIn()->loginView()), InterfaceStyle::dark);
    testing::savePng(*root.view, "root-sign-in");

    ASSERT_TRUE(root.signIn()->loginView()->registerLink()->tap());
    QApplication::processEvents();
    SheetDialog* sheet = root.signIn()->registerSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_NE(root.signIn()->registerView(), nullptr);
    EXPECT_EQ(InterfaceStyleSource::styleFor(root.signIn()->registerView()), InterfaceStyle::dark);
    // What the desktop's title bar shows.
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->title(), QStringLiteral("Register"));
    testing::savePng(*sheet, "root-register-sheet");

    // Signing in while the sheet is up: the main tab replaces the flow, and its sheet closes.
    QPointer<SheetDialog> watched(sheet);
    root.store->send(testing::signedIn("Ada"));
    QApplication::processEvents();
    EXPECT_TRUE(!watched || !watched->isVisible());
    ASSERT_NE(qobject_cast<MainTabView*>(root.view->screen()), nullptr);
    // The dashboard's first account load has come back.
    ASSERT_TRUE(testing::spinUntil([&] {
        const auto* tab = std::get_if<MainTabFeature::State>(&root.store->state());
        return tab && tab->dashboard.credits == 12 && !tab->dashboard.isLoadingAccount;
    }));
    QApplication::processEvents();
    testing::savePng(*root.view, "root-main-tab");

    root.store->send(AppFeature::Authenticated{MainTabFeature::Settings{SettingsFeature::LogoutConfirmed{}}});
    QApplication::processEvents();
    ASSERT_NE(root.signIn(), nullptr);
    EXPECT_EQ(root.log.count<AppFeature::AppLaunched>(), 1) << "a change of case is no new appearance";
}

TEST(RootView, AShownRootLaunchesOnceHoweverOftenItIsShown) {
    RootScreen root;
    root.showLaunched();
    root.view->hide();
    testing::showScreen(*root.view);
    EXPECT_EQ(root.log.count<AppFeature::AppLaunched>(), 1);

    // A second root over the same store (the lock's rebuild) launches again: signed out afresh.
    root.store->send(testing::signedIn("Ada"));
    ASSERT_TRUE(root.in<MainTabFeature::State>());
    RootView again(RootView::FeatureStore(*root.store), root.fakes.context);
    root.showLaunched(again);
    EXPECT_EQ(root.log.count<AppFeature::AppLaunched>(), 2);
    EXPECT_TRUE(root.in<AuthFlowFeature::State>());
}

TEST(RootView, URLsReachTheStoreUnchangedInEveryCase) {
    RootScreen root;
    const std::vector<std::string> urls = {" tessarin://compose?x=1#y ", "not a link", ""};
    for (const auto& url : urls) root.view->handleURL(url);  // launching
    root.showLaunched();
    for (const auto& url : urls) root.view->handleURL(url);  // signed out
    const auto got = root.log.all<AppFeature::HandleURL>();
    ASSERT_EQ(got.size(), 2 * urls.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].url, urls[i % urls.size()]);
}

TEST(AuthFlowView, ClosingTheSheetByHandClearsTheFlagAndTheFeatureClosesItSilently) {
    RootScreen root;
    root.showLaunched();
    const auto bindings = [&] { return root.log.count<AppFeature::Unauthenticated>(); };
    const auto showing = [&] { return std::get<AuthFlowFeature::State>(root.store->state()).showingRegister; };

    // The window's close button (Escape goes the same way).
    root.signIn()->loginView()->registerLink()->tap();
    QApplication::processEvents();
    ASSERT_NE(root.signIn()->registerSheet(), nullptr);
    const int before = bindings();
    root.signIn()->registerSheet()->close();
    QApplication::processEvents();
    ASSERT_EQ(bindings(), before + 1);
    const auto& last = std::get<AppFeature::Unauthenticated>(root.log.actions->back());
    const auto* binding = std::get_if<AuthFlowFeature::Binding>(&last.action);
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(binding->is(&AuthFlowFeature::State::showingRegister));
    EXPECT_FALSE(*binding->value(&AuthFlowFeature::State::showingRegister));
    EXPECT_FALSE(showing());
    EXPECT_EQ(root.signIn()->registerSheet(), nullptr);

    // The sheet's own "Sign In" link: the feature clears the flag, the sheet closes, no binding.
    root.signIn()->loginView()->registerLink()->tap();
    QApplication::processEvents();
    QPointer<SheetDialog> sheet = root.signIn()->registerSheet();
    ASSERT_NE(sheet, nullptr);
    const int reopened = bindings();
    ASSERT_TRUE(root.signIn()->registerView()->signInLink()->tap());
    QApplication::processEvents();
    EXPECT_EQ(bindings(), reopened + 1) << "only the link's own action";
    EXPECT_FALSE(std::holds_alternative<AuthFlowFeature::Binding>(
        std::get<AppFeature::Unauthenticated>(root.log.actions->back()).action));
    EXPECT_FALSE(showing());
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_EQ(root.signIn()->registerSheet(), nullptr);
}

}  // namespace root_view_test
}  // namespace
}  // namespace tess
