#include "app/TessarinApp.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include "core/push/RecordingPushPlatform.h"
#include "tests/shell/GateFixture.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_design/ColumnCheck.h"
#include "tests/ui_design/ControlReach.h"
#include "tests/ui_root/FakedApp.h"
#include "tests/ui_root/ScreenWalk.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/AppLockView.h"
#include "ui/app/ActionCard.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/CardButton.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RootView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/auth/LoginView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace tessarin_app_test {

using testing::ActionLog;
using testing::expectEveryControlReachable;
using testing::expectNothingOverlapsOrIsCut;
using testing::unreachable;
using Phase = ScenePhaseWatcher::Phase;

using App = testing::FakedApp;

// A face maximised on a large screen: its controls and texts in the centred column, the sign-in
// form no wider than it and centred; its ground spans the window from edge to edge, as does the tab
// bar of the signed-in screen.
void expectAWideFace(App& app, QWidget& shown, const std::string& name) {
    testing::expectContentInTheColumn(shown, name);
    const QImage face = shown.grab().toImage();
    const qreal ratio = face.devicePixelRatio();
    const auto pixel = [&](int x, int y) { return face.pixelColor(int(x * ratio), int(y * ratio)).rgb(); };
    const int w = shown.width();
    if (name == "sign-in") {
        auto* auth = qobject_cast<AuthFlowView*>(app.app->rootView()->screen());
        ASSERT_NE(auth, nullptr);
        const LoginView& login = *auth->loginView();
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 login.usernameField(), login.passwordField(), login.signInButton()}) {
            testing::expectCentredInTheColumn(shown, *control);
        }
    }
    const int middle = shown.height() / 3;
    const QWidget* edge = shown.childAt(2, middle);
    const QRgb ground = TessColors::surface().resolve(InterfaceStyleSource::styleFor(edge ? edge : &shown)).rgb();
    EXPECT_EQ(pixel(2, middle), ground) << name << ": the ground at the left edge";
    EXPECT_EQ(pixel(w - 3, middle), ground) << name << ": the ground at the right edge";
    auto* tabView = app.app->window().findChild<MainTabView*>();
    if (tabView == nullptr || !tabView->isVisible() || &shown != &app.app->window()) return;
    const TabBar& bar = *tabView->tabBar();
    EXPECT_EQ(bar.width(), w) << "the tab bar spans the window";
    const int barY = bar.mapTo(&shown, QPoint(0, bar.height() / 2)).y();
    const QRgb barGround = TessColors::surfaceVariant().resolve(InterfaceStyleSource::styleFor(&bar)).rgb();
    EXPECT_EQ(pixel(2, barY), barGround) << "the tab bar's ground at the left edge";
    EXPECT_EQ(pixel(w - 3, barY), barGround) << "the tab bar's ground at the right edge";
}

TEST(TessarinApp, AColdStartIsUnlockedAndLaunchesIntoSignInEvenWithTheSwitchOn) {
    App app(/*lockSwitch=*/true);
    EXPECT_TRUE(std::holds_alternative<AppFeature::SplashLoading>(app.app->store().state()));
    app.start();
    EXPECT_FALSE(app.app->lock().isLocked());
    ASSERT_NE(app.app->rootView(), nullptr);
    EXPECT_EQ(app.log.count<AppFeature::AppLaunched>(), 1);
    EXPECT_TRUE(app.signedOut());
    EXPECT_EQ(app.app->window().size(), TessarinWindow::kSize);
    testing::savePng(app.app->window(), "app-window-sign-in");
}

TEST(TessarinApp, PushStartUpConnectsTheCallbacksAndRegistersOnlyWhenGranted) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        App app(false, granted);
        EXPECT_EQ(app.push.delegate(), &app.app->delegate()) << "the delegate is installed at launch";
        ASSERT_EQ(app.push.categoryCalls().size(), 1u);
        EXPECT_EQ(app.push.categoryCalls()[0].size(), 4u);
        EXPECT_EQ(app.push.authorizationRequests(), 0);

        // Before start-up the callbacks are empty: the delegate keeps the token, the store hears nothing.
        app.push.deliverToken({0x0a, 0xff});
        EXPECT_EQ(app.app->delegate().lastDeviceToken(), "0aff");
        EXPECT_EQ(app.log.count<AppFeature::DeviceTokenRegistered>(), 0);

        app.start();
        ASSERT_TRUE(testing::spinUntil([&] { return app.push.authorizationRequests() == 1; }));
        EXPECT_EQ(app.push.remoteRegistrations(), granted ? 1 : 0);

        app.push.deliverToken({0x01, 0x23});
        const nlohmann::json info = {{"type", "credits_low"}};
        app.push.present(info);
        app.push.tap(info);
        const auto tokens = app.log.all<AppFeature::DeviceTokenRegistered>();
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].token, "0123");
        ASSERT_EQ(app.log.count<AppFeature::NotificationReceived>(), 1);
        EXPECT_EQ(app.log.all<AppFeature::NotificationReceived>()[0].userInfo, info);
        ASSERT_EQ(app.log.count<AppFeature::NotificationTapped>(), 1);
        EXPECT_EQ(app.log.all<AppFeature::NotificationTapped>()[0].userInfo, info);

        app.app->show();  // showing again asks nothing more
        QApplication::processEvents();
        EXPECT_EQ(app.push.authorizationRequests(), 1);
    }
}

TEST(TessarinApp, MinimisingLocksOnlyWithTheSwitchOnAndAnUnlockLaunchesAnew) {
    for (const bool lockSwitch : {true, false}) {
        SCOPED_TRACE(lockSwitch ? "switch on" : "switch off");
        App app(lockSwitch);
        app.start();
        app.signIn();
        QPointer<RootView> first = app.app->rootView();
        const int foregrounded = app.log.count<AppFeature::AppForegrounded>();

        app.minimise();
        EXPECT_EQ(app.app->scenePhase(), Phase::background);
        EXPECT_EQ(app.app->lock().isLocked(), lockSwitch);
        EXPECT_EQ(first.isNull(), lockSwitch) << "locked, the root screen is gone";
        EXPECT_FALSE(app.owner.asking()) << "nothing asks while the user is away";

        app.restore();
        EXPECT_EQ(app.log.count<AppFeature::AppForegrounded>(), foregrounded + 1) << "also behind the lock";
        if (!lockSwitch) {
            EXPECT_EQ(app.app->rootView(), first.data());
            EXPECT_FALSE(app.signedOut());
            EXPECT_EQ(app.log.count<AppFeature::AppLaunched>(), 1);
            EXPECT_EQ(*app.fakes.signOuts, 0);
            continue;
        }
        ASSERT_NE(app.app->lock().lockView(), nullptr);
        testing::savePng(app.app->window(), "app-window-locked");
        // A link while locked has no root screen to go to.
        app.app->handleURL("tessarin://compose");
        EXPECT_EQ(app.log.count<AppFeature::HandleURL>(), 0);

        ASSERT_TRUE(testing::spinUntil([&] { return app.owner.asking(); }));
        EXPECT_EQ(app.owner.reasons, std::vector<std::string>{AppLockView::kReason}) << "asked once, on coming back";
        // The lock screen stands in for the dark signed-in screen in its look.
        const QImage face = app.app->window().grab().toImage();
        EXPECT_EQ(face.pixelColor(5, face.height() / 2), TessColors::surface().resolve(InterfaceStyle::dark));
        app.owner.answer(OwnerAuthenticator::Outcome::granted);
        ASSERT_TRUE(testing::spinUntil([&] { return app.log.count<AppFeature::AppLaunched>() == 2; }));
        EXPECT_FALSE(app.app->lock().isLocked());
        EXPECT_NE(app.app->rootView(), nullptr);
        EXPECT_TRUE(app.signedOut()) << "every unlock ends at the sign-in screen";
        EXPECT_TRUE(testing::spinUntil([&] { return *app.fakes.signOuts == 1; })) << "and the service session with it";
    }
}

TEST(TessarinApp, FocusGoingElsewhereNeitherLocksNorCountsAsBackground) {
    App app(/*lockSwitch=*/true);
    app.start();
    app.signIn();
    const int foregrounded = app.log.count<AppFeature::AppForegrounded>();

    // Another program in front: the platform says so (the offscreen platform never does by itself).
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(app.app->scenePhase(), Phase::inactive);
    EXPECT_FALSE(app.app->lock().isLocked());
    EXPECT_EQ(app.log.count<AppFeature::AppForegrounded>(), foregrounded);

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(app.app->scenePhase(), Phase::active);
    EXPECT_EQ(app.log.count<AppFeature::AppForegrounded>(), foregrounded + 1);
    EXPECT_FALSE(app.app->lock().isLocked());
    EXPECT_FALSE(app.signedOut());
}

TEST(TessarinApp, URLsReachTheStoreUnchanged) {
    App app;
    app.start();
    app.app->handleURL("https://tessarin.net/note/ABC?x= y");
    const auto urls = app.log.all<AppFeature::HandleURL>();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].url, "https://tessarin.net/note/ABC?x= y");
}

TEST(TessarinApp, ALaterStartsLinkComesThroughTheGateUnchanged) {
    App app;
    app.start();
    testing::TempFolder folder;
    InstanceGate gate(folder.path());
    app.app->listen(gate);
    const std::string link = "tessarin://team/accept/t0k?x=1 2";
    ASSERT_EQ(testing::forwardFromAnotherStart(folder.path(), InstanceGate::openMessage(link)), InstanceGate::Forwarded::handedOver);
    ASSERT_TRUE(testing::spinUntil([&] { return app.log.count<AppFeature::HandleURL>() == 1; }));
    EXPECT_EQ(app.log.all<AppFeature::HandleURL>()[0].url, link);
}

// At the smallest size the window takes, every screen keeps each of its controls in view or a
// scroll away; its sheets take the same least size (the main tab's sheets: MainTabView's test), at
// which each face of the registration keeps its controls in reach, apart and whole. Maximised on a
// large screen the same holds, and each face keeps its content in the readable column, centred,
// while its ground and its bars span the window.
TEST(TessarinApp, AtItsSmallestAndMaximisedEveryScreensControlsCanBeReached) {
    const QSize wide(1920, 1080);
    for (const QSize size : {QSize(1, 1), wide}) {
        const bool least = size != wide;
        SCOPED_TRACE(least ? "least" : "maximised");
        App app(/*lockSwitch=*/true);
        app.start();
        TessarinWindow& window = app.app->window();
        EXPECT_EQ(window.minimumSize(), TessarinWindow::kMinimumSize);
        testing::walkEveryScreen(app, [&](QWidget& shown, const std::string& name) {
            if (least && shown.size() != TessarinWindow::kMinimumSize) {
                // The window at first, and the registration sheet, each shown at its own size.
                EXPECT_EQ(shown.minimumSize(), TessarinWindow::kMinimumSize);
                shown.resize(size);
                QApplication::processEvents();
                ASSERT_EQ(shown.size(), &shown == &window ? TessarinWindow::kMinimumSize : SheetWindow::kMinimumSize)
                    << "no smaller than its least";
            } else if (!least) {
                window.resize(wide);
                shown.resize(wide);
                QApplication::processEvents();
                ASSERT_EQ(shown.size(), wide);
            }
            expectEveryControlReachable(shown, name);
            expectNothingOverlapsOrIsCut(shown, name);
            testing::savePng(shown, (least ? "app-window-smallest-" : "app-window-maximised-") + name);
            if (!least) expectAWideFace(app, shown, name);
            if (!least || name != "dashboard") return;
            // The ones that were out of reach before the window had a least size.
            auto* tabView = window.findChild<MainTabView*>();
            ASSERT_NE(tabView, nullptr);
            const DashboardView* dashboard = tabView->dashboard();
            for (const QWidget* control : std::initializer_list<const QWidget*>{
                     dashboard->syncButton(), dashboard->qrButton(), dashboard->newNoteCard(), dashboard->newStreamCard()}) {
                EXPECT_TRUE(control->isVisibleTo(&window));
                EXPECT_EQ(unreachable(window, *control), "") << control->accessibleName().toStdString();
            }
        });
    }
}

}  // namespace tessarin_app_test
}  // namespace
}  // namespace tess
