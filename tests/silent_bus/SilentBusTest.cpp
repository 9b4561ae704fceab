// The whole app in front of a session bus or a keyring that never answers, and in front of a real
// keyring. Each test sets the process's session bus, so each runs in a process of its own (ctest
// runs every test alone; the real keyring's test runs inside tests/keychain/run-with-keyring.sh).
// The SilentBusOnX tests run on a private X server (tests/silent_bus/run-on-x.sh): only there does
// Qt make its accessibility bridge, which asks the bus on the main thread as the window is shown.
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/TessarinApp.h"
#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/UserDefaults.h"
#include "core/store/EffectPool.h"
#include "tests/auth/AuthFakes.h"
#include "tests/keychain/RealKeyring.h"
#include "tests/keychain/TestPrompter.h"
#include "tests/support/EventLoopGaps.h"
#include "tests/silent_bus/AccessibilityBusOwner.h"
#include "tests/silent_bus/LockedSecretService.h"
#include "tests/silent_bus/SilentService.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/support/MuteSocket.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_platform/PrivateBus.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/auth/LoginView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/QSettingsUserDefaults.h"
#include "ui/platform/QtWidgetCenter.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {
namespace silent_bus_test {

using namespace std::chrono_literals;

// A blocking call to a silent peer holds the main thread asleep for at least the keyring's own
// answer limit (a bus call for 25 s); the event loop's gaps are watched for sleep (EventLoopGaps),
// which a busy machine or the sanitizers do not lengthen: they stretch the thread's work and its
// waits for a processor instead. Which peer holds the loop is no count the app can give (Qt's own
// bridge calls the bus too), so the time stays: honest sleeps are the loop's idle moments and short
// waits for the bus daemon or the X server, under 150 ms at two busy processes per processor,
// below a fifth of the shortest hold.
constexpr auto kLongestSleep = std::chrono::milliseconds(KeychainClient::kCallLimit) / 5;
constexpr auto kSettling = 1500ms;
// Long enough for every keyring call to give up (KeychainClient::kCallLimit and its grace).
constexpr auto kPatience = 60s;
const std::string kService = "com.marrowfield.tessarin.login.test";
// How long the user takes at a locked keyring's unlock prompt: past the keyring's 5 s answer limit.
constexpr auto kUnlockTakes = 8s;
// A quit ends in well under a second; the fault held it for the unlock prompt's two minutes.
constexpr auto kQuitBound = 20s;

// The keyring's calls as the app makes them: on which thread, and which have returned.
struct KeychainCalls {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::string> ended;

    KeychainClient around(const KeychainClient& inner, std::shared_ptr<KeychainCalls> self) {
        KeychainClient client;
        client.load = [inner, self](const std::string& account, std::stop_token stop) {
            self->began();
            auto value = inner.load(account, stop);
            self->end("load " + account);
            return value;
        };
        client.save = [inner, self](const std::string& value, const std::string& account, std::stop_token stop) {
            self->began();
            const bool stored = inner.save(value, account, stop);
            self->end("save " + account);
            return stored;
        };
        client.delete_ = [inner, self](const std::string& account, std::stop_token stop) {
            self->began();
            const bool gone = inner.delete_(account, stop);
            self->end("delete " + account);
            return gone;
        };
        return client;
    }
    void began() {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
    }
    void end(std::string what) {
        std::lock_guard lock(mutex);
        ended.push_back(std::move(what));
    }
    bool hasEnded(const std::string& what) {
        std::lock_guard lock(mutex);
        return std::find(ended.begin(), ended.end(), what) != ended.end();
    }
    bool allOffThread(std::thread::id main) {
        std::lock_guard lock(mutex);
        return !threads.empty() && std::find(threads.begin(), threads.end(), main) == threads.end();
    }
};

// The desktop portal's colour-scheme setting on a test bus: answers Read with the scheme it holds.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

    explicit FakePortal(QDBusConnection bus, uint scheme) : bus_(std::move(bus)), scheme_(scheme) {}

    bool start() {
        return bus_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme")) return {};
        // Older portals wrap the value once more.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
    }

private:
    QDBusConnection bus_;
    uint scheme_;
};

// Notes that the sign-in screen was painted by the event loop.
class SignInPaints : public QObject {
public:
    SignInPaints() { qApp->installEventFilter(this); }
    ~SignInPaints() override { qApp->removeEventFilter(this); }
    bool painted = false;
    std::chrono::steady_clock::time_point firstPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint && dynamic_cast<LoginView*>(watched) != nullptr) {
            painted = true;
            firstPaint = std::chrono::steady_clock::now();
        }
        return false;
    }
};

bool spinFor(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The real application with "Remember me" on: the live keychain (recorded), notifications and
// widget signal on the session bus, and the TLS test service behind sign-in.
struct LiveApp {
    LiveApp() {
        service.reply("POST", "/api/login", test::ScriptedReply::json(200, R"({"success":true,"username":"Ada"})"));
        Dependencies& deps = fakes.context.dependencies;
        deps.set(APIClient::makeLive(service.origin(), session));
        deps.set(calls->around(KeychainClient::secretService(kService), calls));
        deps.set(QtWidgetCenter::client());
        fakes.defaults.setBool(true, std::string(UserDefaults::kLoginRememberMe));
    }
    ~LiveApp() {
        app.reset();
        QApplication::processEvents();
    }

    void start() {
        app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
        app->show();
    }
    LoginView* loginView() const {
        for (QWidget* widget : app->window().findChildren<QWidget*>()) {
            if (auto* login = dynamic_cast<LoginView*>(widget)) return login;
        }
        return nullptr;
    }
    void sendLogin(LoginFeature::Action action) {
        app->store().send(AppFeature::Unauthenticated{AuthFlowFeature::Login{std::move(action)}});
    }
    // Signs in as "ada" with "Remember me" on.
    void signInRemembered() {
        sendLogin(LoginFeature::Binding::set(&LoginFeature::State::username, std::string("ada")));
        sendLogin(LoginFeature::Binding::set(&LoginFeature::State::password, std::string("pw")));
        sendLogin(LoginFeature::Binding::set(&LoginFeature::State::rememberMe, true));
        sendLogin(LoginFeature::LoginTapped{});
    }
    bool signedIn() const { return std::holds_alternative<MainTabFeature::State>(app->store().state()); }
    bool signedOut() const { return std::holds_alternative<AuthFlowFeature::State>(app->store().state()); }
    // The note of keyring items a forget or a remember has yet to remove.
    bool itemsLeftNoted() const {
        return fakes.defaults.boolForKey(std::string(UserDefaults::kLoginKeychainItemsLeft));
    }

    test::TestService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    std::shared_ptr<KeychainCalls> calls = std::make_shared<KeychainCalls>();
    testing::ShellFakes fakes;
    testing::HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    std::unique_ptr<TessarinApp> app;
};

// Starts the app, waits out the keyring's load, signs in with "Remember me" and waits out the
// keyring's save, while the event loop is watched throughout.
void signInPastASilentPeer(const std::string& picture) {
    LiveApp live;   // the test service and its keys first: they are the test's, not the app's
    testing::EventLoopGaps gaps;
    SignInPaints paints;
    live.start();

    ASSERT_TRUE(spinFor(kPatience, [&] { return paints.painted && live.calls->hasEnded("load username"); }))
        << "the sign-in screen was painted and the keyring's load gave up";
    testing::savePng(live.app->window(), picture);
    LoginView* login = live.loginView();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->usernameField()->text(), "") << "nothing came back to fill";
    EXPECT_EQ(InterfaceStyleSource::shared().current(), InterfaceStyleSource::styleFromPalette(QGuiApplication::palette()))
        << "the palette's look, as no portal answered";

    live.signInRemembered();
    EXPECT_TRUE(spinFor(kPatience, [&] { return live.signedIn(); })) << "the sign-in completed";
    // Remembering runs on after the sign-in; the app is not torn down in the middle of it. The name
    // was not saved, so no password is offered and nothing counts as remembered.
    EXPECT_TRUE(spinFor(kPatience, [&] {
        return !live.fakes.defaults.boolForKey(std::string(UserDefaults::kLoginRememberMe));
    }));
    EXPECT_TRUE(live.calls->hasEnded("save username"));
    EXPECT_FALSE(live.calls->hasEnded("save password"));

    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
    EXPECT_TRUE(live.calls->allOffThread(std::this_thread::get_id())) << "every keyring call ran off the main thread";
}

TEST(SilentBus, AKeyringThatNeverAnswersHoldsNeitherTheWindowNorTheSignIn) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::SilentService keyring(bus.connect(QStringLiteral("tess-silent-keyring")), QStringLiteral("org.freedesktop.secrets"));
    ASSERT_TRUE(keyring.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    signInPastASilentPeer("silent-bus/silent-keyring");
    EXPECT_GT(keyring.calls(), 0) << "the keyring was asked";
}

TEST(SilentBus, ASessionBusThatNeverSpeaksHoldsNeitherTheWindowNorTheSignIn) {
    test::MuteSocket mute;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(mute.busAddress()));
    signInPastASilentPeer("silent-bus/mute-bus");
}

// Reaching the bus off the main thread still brings the desktop's look.
TEST(SilentBus, APortalThatAnswersStillSetsTheLook) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const InterfaceStyle palette = InterfaceStyleSource::styleFromPalette(QGuiApplication::palette());
    const uint opposite = palette == InterfaceStyle::dark ? 2u : 1u;
    const InterfaceStyle other = palette == InterfaceStyle::dark ? InterfaceStyle::light : InterfaceStyle::dark;
    FakePortal portal(bus.connect(QStringLiteral("tess-portal")), opposite);
    ASSERT_TRUE(portal.start());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    testing::EventLoopGaps gaps;
    EXPECT_TRUE(spinFor(kPatience, [&] { return InterfaceStyleSource::shared().current() == other; }));
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// What the start-up's bus check said, and the relay to the accessibility bus it gave Qt's bridge.
struct Checked {
    std::string said;
    std::unique_ptr<BusRelay> relay;   // null when there was none
};

// The start-up's bus check as the program makes it before its QApplication (this test program's
// bridge is made later, as the app first asks for the session bus or shows its window), then the
// whole app: the sign-in screen is painted without the main thread sleeping on a silent peer on the
// way, and from then on the event loop never sleeps that long while the app settles.
Checked startInFrontOf(const QByteArray& busAddress, const std::string& picture) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    std::ostringstream said;
    auto relay = SessionBus::turnOffSilentBuses(said);

    LiveApp live;
    SignInPaints paints;
    {
        const testing::EventLoopGaps toFirstPaint;
        live.start();
        EXPECT_TRUE(spinFor(kPatience, [&] { return paints.painted; }));
        EXPECT_LT(toFirstPaint.longestSleep(), kLongestSleep)
            << "the sign-in screen was painted at once: " << toFirstPaint.describe();
    }
    const testing::EventLoopGaps gaps;
    spinFor(kSettling, [] { return false; });
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
    testing::savePng(live.app->window(), picture);
    return {said.str(), std::move(relay)};
}

bool onX() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

TEST(SilentBusOnX, AnAccessibilityBusOwnerThatNeverAnswersHoldsNeitherTheWindowNorTheLoop) {
    if (!onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::SilentService owner(bus.connect(QStringLiteral("tess-silent-a11y")), QStringLiteral("org.a11y.Bus"));
    ASSERT_TRUE(owner.owned());

    const Checked checked = startInFrontOf(bus.address().toUtf8(), "silent-bus/silent-accessibility-bus");
    EXPECT_EQ(checked.said, "tessarin: the accessibility bus does not answer; will look for it again\n");
    ASSERT_NE(checked.relay, nullptr) << "the bridge talks to a relay without a bus until one is found";
    EXPECT_TRUE(checked.relay->isCut());
    EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS").toStdString(), checked.relay->address());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), bus.address().toStdString()) << "the session bus stays";
    EXPECT_EQ(owner.calls(), 3) << "the check asked it for the address and the status, at once; the bridge never did";
    EXPECT_FALSE(QAccessible::isActive());
}

TEST(SilentBusOnX, ABusThatAnswersOnlyTheAuthenticationHoldsNeitherTheWindowNorTheLoop) {
    if (!onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    test::HalfAliveBus bus;
    const std::string said = startInFrontOf(QByteArray::fromStdString(bus.busAddress()), "silent-bus/half-alive-bus").said;
    EXPECT_EQ(said, "tessarin: the session bus does not answer; going on without it\n");
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), SessionBusProbe::kDisabledAddress);
    EXPECT_EQ(bus.begun(), 1) << "only the check reached it";
}

// A session bus that answers the start's check and the connect's own probe, and then not QtDBus's
// connect, which holds QtDBus's one connecting thread for its 25 s. The app asks for the bus before
// its window, as a start that notifies would: the accessibility bridge, which connects through the
// same thread on the main thread, connected before that, and the window is painted at once.
TEST(SilentBusOnX, ASessionBusThatHoldsQtDBusConnectHoldsNotTheWindow) {
    if (!onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    test::HalfAliveBus bus(test::HalfAliveBus::Hello::answered, false, 2);
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.busAddress()));
    qunsetenv("AT_SPI_BUS_ADDRESS");
    std::ostringstream said;
    const auto relay = SessionBus::turnOffSilentBuses(said);
    EXPECT_EQ(said.str(), "tessarin: the accessibility bus does not answer; will look for it again\n");

    QObject asker;
    std::optional<std::chrono::steady_clock::time_point> connectEnded;
    SessionBus::whenKnown(&asker, [&](bool) { connectEnded = std::chrono::steady_clock::now(); });
    ASSERT_TRUE(spinFor(kPatience, [&] { return bus.begun() == 3; })) << "QtDBus's own connect began";

    LiveApp live;
    SignInPaints paints;
    live.start();
    EXPECT_TRUE(spinFor(kPatience, [&] { return paints.painted; }));
    EXPECT_TRUE(!connectEnded || paints.firstPaint < *connectEnded) << "painted while QtDBus's connect still waited";
    testing::savePng(live.app->window(), "silent-bus/held-connect");
}

// An accessibility bus that answers (here the session bus itself, as a stand-in) is given to the
// bridge through the relay, which it connects to without asking the session bus anything on the
// main thread.
TEST(SilentBusOnX, AnAccessibilityBusThatAnswersKeepsTheBridge) {
    if (!onX()) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::AccessibilityBusOwner owner(bus.connect(QStringLiteral("tess-a11y")), bus.address());
    ASSERT_TRUE(owner.owned());

    const Checked checked = startInFrontOf(bus.address().toUtf8(), "silent-bus/answering-accessibility-bus");
    EXPECT_EQ(checked.said, "");
    ASSERT_NE(checked.relay, nullptr);
    EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS").toStdString(), checked.relay->address());
    // The bridge's own connection (Qt names it "a11y") reached the bus through the relay, under the
    // name the bus gave the relay, and the bus answers on it.
    const QDBusConnection bridge(QStringLiteral("a11y"));
    ASSERT_TRUE(bridge.isConnected());
    EXPECT_EQ(bridge.baseService().toStdString(), checked.relay->uniqueName());
    QDBusMessage owned = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owned << QStringLiteral("org.a11y.Bus");
    const QDBusMessage reply = bridge.call(owned, QDBus::Block, 10000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toBool(), true);
    EXPECT_EQ(owner.addressCalls(), 1) << "the check asked for the address";
    EXPECT_EQ(owner.statusCalls(), 2) << "the check read the status's two properties; the bridge asked the session bus nothing";
}

// An item of the app's as it stands in the keyring.
testing::LockedSecretService::Attributes itemOf(const char* account) {
    return {{QStringLiteral("service"), QString::fromStdString(kService)}, {QStringLiteral("account"), QString::fromLatin1(account)}};
}

LoginView* filledLoginView(const LiveApp& live, const std::string& name) {
    LoginView* login = live.loginView();
    return login != nullptr && login->usernameField()->text().toStdString() == name ? login : nullptr;
}

// The user takes a while at the keyring's unlock prompt: the form fills once they have unlocked.
TEST(SilentBus, ALockedKeyringFillsTheFormOnceTheUserUnlocksIt) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), kUnlockTakes);
    ASSERT_TRUE(keyring.owned());
    keyring.hold(itemOf("username"), "ada");
    keyring.hold(itemOf("password"), " pass word ");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    LiveApp live;
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return filledLoginView(live, "ada") != nullptr; }))
        << "the remembered name filled the form";
    LoginView* login = live.loginView();
    EXPECT_EQ(login->passwordField()->text(), " pass word ");
    EXPECT_TRUE(login->rememberSwitch()->isOn());
    testing::savePng(live.app->window(), "silent-bus/locked-keyring-filled");
    EXPECT_FALSE(keyring.locked());
    EXPECT_EQ(keyring.prompts(), 1) << "one unlock served both items";
    EXPECT_EQ(keyring.dismissals(), 0);
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// Remembering a sign-in waits for the unlock too, and records the sign-in as remembered.
TEST(SilentBus, ALockedKeyringKeepsASignInOnceTheUserUnlocksIt) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), kUnlockTakes);
    ASSERT_TRUE(keyring.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    LiveApp live;
    live.fakes.defaults.setBool(false, std::string(UserDefaults::kLoginRememberMe));   // nothing remembered yet
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedOut(); })) << "the sign-in screen is up";
    live.signInRemembered();
    EXPECT_TRUE(spinFor(kPatience, [&] { return live.signedIn(); })) << "the sign-in did not wait for the keyring";
    ASSERT_TRUE(spinFor(kPatience, [&] {
        return live.fakes.defaults.boolForKey(std::string(UserDefaults::kLoginRememberMe));
    })) << "the sign-in is remembered";
    EXPECT_EQ(keyring.value(itemOf("username")), QByteArray("ada"));
    EXPECT_EQ(keyring.value(itemOf("password")), QByteArray("pw"));
    EXPECT_EQ(keyring.prompts(), 1);
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// While the first sign-in's save waits at the unlock prompt, the user signs out and signs in again
// with "Remember me" off: once they unlock, the keyring and the switch end with that last choice.
TEST(SilentBus, ALockedKeyringEndsWithTheLastSignInsChoice) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), std::nullopt);
    ASSERT_TRUE(keyring.owned());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    LiveApp live;
    live.fakes.defaults.setBool(false, std::string(UserDefaults::kLoginRememberMe));
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedOut(); })) << "the sign-in screen is up";
    live.signInRemembered();
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedIn() && keyring.prompts() == 1; }))
        << "signed in while the keyring shows its prompt";
    live.app->store().send(AppFeature::Authenticated{MainTabFeature::Settings{SettingsFeature::LogoutConfirmed{}}});
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedOut(); })) << "signed out";
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::username, std::string("ada")));
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::password, std::string("pw")));
    live.sendLogin(LoginFeature::LoginTapped{});
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedIn(); })) << "signed in again, not remembered";
    ASSERT_TRUE(keyring.locked()) << "the second sign-in came while the prompt was up";
    keyring.unlockShown();

    // The note is cleared just after the last delete returns, on the keyring's thread.
    ASSERT_TRUE(spinFor(kPatience, [&] {
        return live.calls->hasEnded("save password") && live.calls->hasEnded("delete password") &&
               !live.itemsLeftNoted();
    })) << "both sign-ins' keyring work ended and nothing is left to remove";
    EXPECT_EQ(keyring.value(itemOf("username")), std::nullopt);
    EXPECT_EQ(keyring.value(itemOf("password")), std::nullopt);
    EXPECT_FALSE(live.fakes.defaults.boolForKey(std::string(UserDefaults::kLoginRememberMe)));
    EXPECT_EQ(keyring.prompts(), 1);
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// Forgetting reaches items the keyring holds locked: it asks for the unlock, as remembering does.
TEST(SilentBus, ForgettingASignInUnlocksTheKeyringToRemoveItsItems) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), std::nullopt);
    ASSERT_TRUE(keyring.owned());
    keyring.hold(itemOf("username"), "ada");
    keyring.hold(itemOf("password"), "pw");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    LiveApp live;
    live.fakes.defaults.setBool(false, std::string(UserDefaults::kLoginRememberMe));
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedOut(); })) << "the sign-in screen is up";
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::username, std::string("ada")));
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::password, std::string("pw")));
    live.sendLogin(LoginFeature::LoginTapped{});
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedIn() && keyring.prompts() == 1; }))
        << "signed in while the keyring asks for its unlock";
    keyring.unlockShown();
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.calls->hasEnded("delete password") && !live.itemsLeftNoted(); }))
        << "the items were deleted and nothing is left to remove";
    EXPECT_EQ(keyring.value(itemOf("username")), std::nullopt);
    EXPECT_EQ(keyring.value(itemOf("password")), std::nullopt);
    EXPECT_EQ(keyring.prompts(), 1);
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// The sign-in screen's restore and a forget ask the locked keyring at once: it shows one prompt at
// a time, and once the user has unlocked it both requests end, the later one without a prompt.
TEST(SilentBus, TwoRequestsToALockedKeyringNeverShowTwoPromptsAtOnce) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // Far beyond the milliseconds a second request takes to reach its own prompt.
    constexpr auto kUserUnlocks = 3s;
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), kUserUnlocks);
    ASSERT_TRUE(keyring.owned());
    keyring.hold(itemOf("username"), "ada");
    keyring.hold(itemOf("password"), "pw");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    const KeychainClient client = KeychainClient::secretService(kService);
    std::atomic<int> ended{0};
    std::optional<std::string> loaded;
    bool deleted = false;
    std::jthread restore([&] {
        loaded = client.load("username", {});
        ++ended;
    });
    ASSERT_TRUE(spinFor(kPatience, [&] { return keyring.prompts() == 1; })) << "the restore's prompt is up";
    std::jthread forget([&] {
        deleted = client.delete_("password", {});
        ++ended;
    });
    ASSERT_TRUE(spinFor(kPatience, [&] { return ended.load() == 2; })) << "both requests ended";
    EXPECT_EQ(loaded, "ada");
    EXPECT_TRUE(deleted);
    EXPECT_EQ(keyring.value(itemOf("password")), std::nullopt);
    EXPECT_EQ(keyring.mostPromptsUpAtOnce(), 1);
    EXPECT_EQ(keyring.prompts(), 1) << "the keyring was open for the later request";
}

// With a sign-in remembered in the locked keyring, the user turns "Remember me" off and signs in,
// and the process is killed at a step of the forget: between its two notes, before the deletes,
// between them, after them. The next start fills nothing, reads no secret from the keyring and
// removes the items, asking for the unlock itself.
TEST(SilentBus, AForgetKilledAtAnyStepNeverBringsThePasswordBack) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const std::string rememberMe(UserDefaults::kLoginRememberMe);
    const std::string itemsLeft(UserDefaults::kLoginKeychainItemsLeft);
    // The forget's writes: 0 the note, 1 the switch off, 2 and 3 the deletes, 4 the note cleared.
    for (const int killedAt : {1, 2, 3, 4}) {
        SCOPED_TRACE(killedAt);
        testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring-%1").arg(killedAt)),
                                             std::nullopt);
        ASSERT_TRUE(keyring.owned());
        keyring.hold(itemOf("username"), "ada");
        keyring.hold(itemOf("password"), "pw");
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        const UserDefaults settings = qSettingsUserDefaults(config.filePath(QStringLiteral("tessarin.conf")));
        settings.setBool(true, rememberMe);

        const test::KilledAtWrite killed{.killedAt = killedAt};
        {
            LiveApp live;
            Dependencies& deps = live.fakes.context.dependencies;
            deps.set(killed.keychain(live.calls->around(KeychainClient::secretService(kService), live.calls)));
            deps.set(killed.defaults(settings));
            live.start();
            ASSERT_TRUE(spinFor(kPatience, [&] { return keyring.prompts() == 1; })) << "the restore asks for the unlock";
            keyring.unlockShown();
            ASSERT_TRUE(spinFor(kPatience, [&] { return filledLoginView(live, "ada") != nullptr; }));
            keyring.lockAgain();
            live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::rememberMe, false));
            live.sendLogin(LoginFeature::LoginTapped{});
            ASSERT_TRUE(spinFor(kPatience, [&] {
                if (keyring.prompts() == 2) keyring.unlockShown();   // the forget's own unlock
                return live.signedIn() && killed.tried() > killedAt;
            })) << "the kill came: every write before it was made, and none after it";
        }

        keyring.lockAgain();
        const int secretsBefore = keyring.secretsRead();
        const int promptsBefore = keyring.prompts();
        LiveApp next;
        next.fakes.context.dependencies.set(settings);
        next.start();
        ASSERT_TRUE(spinFor(kPatience, [&] {
            if (keyring.prompts() > promptsBefore) keyring.unlockShown();   // the removal's unlock
            return !settings.boolForKey(itemsLeft) && !keyring.value(itemOf("password")) &&
                   !keyring.value(itemOf("username"));
        })) << "the next start removed the items";
        LoginView* login = next.loginView();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->usernameField()->text(), "");
        EXPECT_EQ(login->passwordField()->text(), "");
        EXPECT_FALSE(login->rememberSwitch()->isOn());
        EXPECT_FALSE(settings.boolForKey(rememberMe));
        EXPECT_EQ(keyring.secretsRead(), secretsBefore) << "no secret was read from the keyring";
        EXPECT_EQ(keyring.mostPromptsUpAtOnce(), 1);
        testing::savePng(next.app->window(), "silent-bus/forget-killed-" + std::to_string(killedAt));
    }
}

// The user never answers the unlock prompt and quits: the quit does not wait for them, and leaves
// the prompt to the keyring (a dismissal would abort one desktop keyring's daemon).
TEST(SilentBus, TheQuitEndsAWaitAtTheKeyringsUnlockPrompt) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring")), std::nullopt);
    ASSERT_TRUE(keyring.owned());
    keyring.hold(itemOf("username"), "ada");
    keyring.hold(itemOf("password"), "pw");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    LiveApp live;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return keyring.prompts() == 1; })) << "the keyring shows its prompt";
    // The app's quit: the screens and their stores go, then the effects are let go of.
    live.app.reset();
    std::atomic<bool> quitEnded{false};
    bool drained = false;
    std::thread quit([&] {
        drained = EffectPool::shared()->shutdown(kQuitBound);
        quitEnded = true;
    });
    spinFor(kPatience, [&] { return quitEnded.load(); });   // the keyring may need this thread's loop to answer
    quit.join();
    EXPECT_TRUE(drained) << "the keyring call still waited when the quit gave up";
    EXPECT_TRUE(live.calls->hasEnded("load username"));
    EXPECT_EQ(keyring.dismissals(), 0) << "the prompt was left to the keyring";
    EXPECT_TRUE(keyring.locked());
}

// The sign-in screen's restore waits at the locked keyring's prompt, and its wait ends: the
// request is stopped, the user cancels the prompt, or the app's quit comes. At once a forget asks
// the keyring again. No prompt is ever dismissed, two are never up at once, and a prompt left up
// serves the forget: once the user unlocks, the forget ends done.
TEST(SilentBus, AnEndedWaitAtTheUnlockPromptLeavesThePromptToTheUserAndTheNextRequest) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    enum class Ends { stopped, cancelledByTheUser, quit };
    for (const Ends ends : {Ends::stopped, Ends::cancelledByTheUser, Ends::quit}) {
        SCOPED_TRACE(static_cast<int>(ends));
        testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-locked-keyring-%1").arg(static_cast<int>(ends))),
                                             std::nullopt);
        ASSERT_TRUE(keyring.owned());
        keyring.hold(itemOf("username"), "ada");
        keyring.hold(itemOf("password"), "pw");
        const KeychainClient client = KeychainClient::secretService(kService);

        auto pool = std::make_shared<EffectPool>();
        std::stop_source stop;
        std::atomic<bool> restored{false};
        std::optional<std::string> loaded = "not yet";
        const auto asked = std::chrono::steady_clock::now();
        pool->submit([&] {
            loaded = client.load("username", stop.get_token());
            restored = true;
        });
        ASSERT_TRUE(spinFor(kPatience, [&] { return keyring.prompts() == 1; })) << "the restore's prompt is up";
        // What a request takes to reach its prompt, measured here: the forget below, asking at
        // once, would have its own prompt up well within a few times as long.
        const auto reachesAPrompt = std::chrono::steady_clock::now() - asked;
        if (ends == Ends::stopped) stop.request_stop();
        if (ends == Ends::cancelledByTheUser) keyring.cancelShown();
        if (ends == Ends::quit) {
            EXPECT_TRUE(pool->shutdown(kPatience)) << "the quit did not wait for the user";
        }
        ASSERT_TRUE(spinFor(kPatience, [&] { return restored.load(); })) << "the restore's wait ended";
        EXPECT_EQ(loaded, std::nullopt);

        std::atomic<bool> forgot{false};
        bool deleted = false;
        std::jthread forget([&] {
            deleted = client.delete_("password", {});
            forgot = true;
        });
        const int promptsForTheForget = ends == Ends::cancelledByTheUser ? 2 : 1;
        if (promptsForTheForget == 2) {
            ASSERT_TRUE(spinFor(kPatience, [&] { return keyring.prompts() == 2; })) << "the forget asks anew";
        } else {
            spinFor(std::chrono::duration_cast<std::chrono::milliseconds>(reachesAPrompt * 5 + 100ms), [] { return false; });
        }
        EXPECT_EQ(keyring.mostPromptsUpAtOnce(), 1);
        keyring.unlockShown();
        ASSERT_TRUE(spinFor(kPatience, [&] { return forgot.load(); })) << "the forget ended once the user unlocked";
        EXPECT_TRUE(deleted);
        EXPECT_EQ(keyring.value(itemOf("password")), std::nullopt);
        EXPECT_EQ(keyring.value(itemOf("username")), QByteArray("ada"));
        EXPECT_EQ(keyring.prompts(), promptsForTheForget);
        EXPECT_EQ(keyring.mostPromptsUpAtOnce(), 1);
        EXPECT_EQ(keyring.dismissals(), 0);
        forget.join();
        pool->shutdown(kPatience);
    }
}

TEST(SilentBus, ARealKeyringStillFillsTheForm) {
    if (std::getenv("TESS_KEYRING") == nullptr) GTEST_SKIP() << "needs tests/keychain/run-with-keyring.sh";
    const KeychainClient keyring = KeychainClient::secretService(kService);
    keyring.save("ada", "username", {});
    keyring.save(" pass word ", "password", {});

    LiveApp live;
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] {
        LoginView* login = live.loginView();
        return login != nullptr && login->usernameField()->text() == "ada";
    })) << "the remembered name filled the form";
    LoginView* login = live.loginView();
    EXPECT_EQ(login->passwordField()->text(), " pass word ");
    EXPECT_TRUE(login->rememberSwitch()->isOn());
    testing::savePng(live.app->window(), "silent-bus/real-keyring-filled");
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
    EXPECT_TRUE(live.calls->allOffThread(std::this_thread::get_id()));
    keyring.delete_("username", {});
    keyring.delete_("password", {});
}

// In front of a real keyring daemon whose login collection is locked, with the test as the person
// at its prompts: the sign-in screen's restore waits at the unlock prompt, and the user signs in
// with "Remember me" off, which ends the restore's wait as the screen goes; the forget asks the
// keyring at once. The daemon lives, and once the person unlocks, the forget is done.
TEST(SilentBus, ARealKeyringLivesThroughASignInThatEndsTheRestoresWaitAtItsPrompt) {
    if (std::getenv("TESS_KEYRING") == nullptr) GTEST_SKIP() << "needs tests/keychain/run-with-keyring.sh";
    testing::TestPrompter person(testing::real_keyring::kPassword);
    ASSERT_TRUE(person.owned()) << "the test took the system prompter's name";
    const KeychainClient keyring = KeychainClient::secretService(kService);
    ASSERT_TRUE(keyring.save("ada", "username", {}));
    ASSERT_TRUE(keyring.save("pw", "password", {}));
    const auto daemon = testing::real_keyring::process();
    ASSERT_TRUE(daemon.has_value());
    ASSERT_TRUE(testing::real_keyring::lockLogin());

    LiveApp live;
    testing::EventLoopGaps gaps;
    live.start();
    ASSERT_TRUE(spinFor(kPatience, [&] { return person.shown() == 1; })) << "the restore's prompt is up";
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::username, std::string("ada")));
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::password, std::string("pw")));
    live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::rememberMe, false));
    live.sendLogin(LoginFeature::LoginTapped{});
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedIn() && live.calls->hasEnded("load username"); }))
        << "signed in, and the restore's wait ended";
    ASSERT_TRUE(spinFor(kPatience, [&] { return person.up() == 1; })) << "a prompt is up for the person";
    person.answerShown(true);
    ASSERT_TRUE(spinFor(kPatience, [&] { return live.calls->hasEnded("delete password") && !live.itemsLeftNoted(); }))
        << "the forget removed the items once the person unlocked";

    EXPECT_EQ(testing::real_keyring::process(), daemon) << "the keyring daemon is the one that showed the prompt";
    EXPECT_TRUE(testing::real_keyring::answers());
    EXPECT_EQ(keyring.load("username", {}), std::nullopt);
    EXPECT_EQ(keyring.load("password", {}), std::nullopt);
    EXPECT_FALSE(live.fakes.defaults.boolForKey(std::string(UserDefaults::kLoginRememberMe)));
    EXPECT_EQ(person.mostUpAtOnce(), 1);
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

// As above, in front of a real keyring (unlocked): a forget killed before or between its deletes.
TEST(SilentBus, ARealKeyringNeverFillsAForgottenPasswordAfterAKill) {
    if (std::getenv("TESS_KEYRING") == nullptr) GTEST_SKIP() << "needs tests/keychain/run-with-keyring.sh";
    const KeychainClient keyring = KeychainClient::secretService(kService);
    for (const int killedAt : {2, 3}) {
        SCOPED_TRACE(killedAt);
        ASSERT_TRUE(keyring.save("ada", "username", {}));
        ASSERT_TRUE(keyring.save("pw", "password", {}));
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        const UserDefaults settings = qSettingsUserDefaults(config.filePath(QStringLiteral("tessarin.conf")));
        settings.setBool(true, std::string(UserDefaults::kLoginRememberMe));
        const test::KilledAtWrite killed{.killedAt = killedAt};
        {
            LiveApp live;
            Dependencies& deps = live.fakes.context.dependencies;
            deps.set(killed.keychain(live.calls->around(keyring, live.calls)));
            deps.set(killed.defaults(settings));
            live.start();
            ASSERT_TRUE(spinFor(kPatience, [&] { return filledLoginView(live, "ada") != nullptr; }));
            live.sendLogin(LoginFeature::Binding::set(&LoginFeature::State::rememberMe, false));
            live.sendLogin(LoginFeature::LoginTapped{});
            ASSERT_TRUE(spinFor(kPatience, [&] { return live.signedIn() && killed.tried() > killedAt; }));
        }
        EXPECT_EQ(keyring.load("password", {}), "pw") << "the kill came before the password's delete";

        LiveApp next;
        next.fakes.context.dependencies.set(settings);
        next.start();
        ASSERT_TRUE(spinFor(kPatience, [&] {
            return !settings.boolForKey(std::string(UserDefaults::kLoginKeychainItemsLeft)) &&
                   !keyring.load("password", {}) && !keyring.load("username", {});
        })) << "the next start removed the items";
        LoginView* login = next.loginView();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->passwordField()->text(), "");
        EXPECT_FALSE(login->rememberSwitch()->isOn());
    }
}

}  // namespace silent_bus_test
}  // namespace
}  // namespace tess

#include "SilentBusTest.moc"
