// The app as a screen reader meets it: on a private X server and session bus, with the desktop's
// accessibility bus launcher and registry (tests/accessibility/run-with-atspi.sh), read from
// another process by our own small registry client (tests/atspi_reader). Each case runs in a
// process of its own: the start's check and Qt's bridge happen once per process.
#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/TessarinApp.h"
#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/support/EventLoopGaps.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessTextField.h"
#include "ui/platform/AccessibilitySwitch.h"
#include "ui/platform/FreedesktopNotifications.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {
namespace accessibility_on_x_test {

using namespace std::chrono_literals;

// Far above starting the app, registering it and signing in on a busy machine.
constexpr auto kPatience = 60s;
// Far below the 25 s a bus library waits for a call; far above a loop that only works.
constexpr auto kLongestSleep = 5s;

bool onAtSpi() {
    return testing::onX() && !qEnvironmentVariableIsEmpty("TESS_A11Y_LAUNCHER_PID");
}

// One run of the registry client; its lines and its exit status. The event loop runs meanwhile:
// the app answers the client's calls on this thread.
struct Read {
    int status = -1;
    std::vector<std::string> lines;
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

Read reader(const QStringList& words) {
    QProcess process;
    process.start(QStringLiteral(TESS_ATSPI_READER), words);
    testing::spinOnX(kPatience, [&] { return process.state() == QProcess::NotRunning; });
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    Read read;
    read.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    std::istringstream out(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) read.lines.push_back(line);
    return read;
}

// Until the registry lists `name` among its applications.
bool registered(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (reader({QStringLiteral("apps")}).has(name)) return true;
        testing::spinOnX(100ms, [] { return false; });
    }
    return false;
}

// The first of the roles `roles` an object named `name` has in `tree` ("role\tname" lines).
std::optional<std::string> roleOf(const Read& tree, const std::string& name, const std::vector<std::string>& roles) {
    for (const std::string& role : roles) {
        if (tree.has(role + "\t" + name)) return role;
    }
    return std::nullopt;
}

// The accessibility bus the launcher started: its daemon, the launcher's child.
pid_t accessibilityBusDaemon() {
    const std::string launcher = qEnvironmentVariable("TESS_A11Y_LAUNCHER_PID").toStdString();
    std::ifstream children("/proc/" + launcher + "/task/" + launcher + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// Stops a process for the scope, as a bus that goes silent without closing.
class Stopped {
public:
    explicit Stopped(pid_t pid) : pid_(pid) { stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0; }
    ~Stopped() {
        if (stopped_) ::kill(pid_, SIGCONT);
    }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    bool stopped() const { return stopped_; }

private:
    pid_t pid_;
    bool stopped_ = false;
};

// The start as the program makes it, in this process: the buses checked, the switch made, then
// the whole app against a TLS test service.
struct StartedApp {
    StartedApp() {
        checked = SessionBus::checkBuses(said, [this] { ++cuts; });
        QApplication::setApplicationName(QStringLiteral("tessarin"));
        if (checked.relay) accessibility.emplace(checked.accessibilityOn, checked.statusRead);
        service.reply("POST", "/api/login", test::ScriptedReply::json(200, R"({"success":true,"username":"ada"})"));
        auto session = std::make_shared<PinnedSession>(
            "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
            test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
        fakes.context.dependencies.set(APIClient::makeLive(service.origin(), session));
        app = std::make_unique<TessarinApp>(fakes.context, owner, notifications);
        app->show();
    }
    ~StartedApp() {
        app.reset();
        QApplication::processEvents();
    }
    StartedApp(const StartedApp&) = delete;
    StartedApp& operator=(const StartedApp&) = delete;

    void sendLogin(LoginFeature::Action action) {
        app->store().send(AppFeature::Unauthenticated{AuthFlowFeature::Login{std::move(action)}});
    }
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
    SessionBus::Checked checked;
    std::optional<AccessibilitySwitch> accessibility;
    test::TestService service;
    testing::ShellFakes fakes;
    testing::HeldOwnerAuthenticator owner;
    FreedesktopNotifications notifications;
    std::unique_ptr<TessarinApp> app;
};

const std::vector<std::string> kFieldRoles = {"text", "entry"};
// Qt 6.4's bridge has no role of its own for a password field: it is text that never reads out.
const std::vector<std::string> kPasswordRoles = {"password text", "text"};
const std::vector<std::string> kSwitchRoles = {"check box", "toggle button", "switch"};
const std::vector<std::string> kButtonRoles = {"push button", "button"};
const std::vector<std::string> kLinkRoles = {"link", "push button"};

// With the desktop's accessibility on at the start, the app registers, and a screen reader finds
// the sign-in form's controls by name and role, types the name and the password through the
// fields' text, and signs in through Sign In's action.
TEST(AccessibilityOnX, AScreenReaderSignsInFromTheSignInScreen) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    EXPECT_EQ(started.said.str(), "");
    ASSERT_NE(started.checked.relay, nullptr);
    EXPECT_TRUE(started.checked.accessibilityOn);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    ASSERT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); })) << "the bridge turned on";
    ASSERT_TRUE(registered("tessarin")) << "the registry lists the app";

    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    ASSERT_EQ(tree.status, 0);
    std::string all;
    for (const std::string& line : tree.lines) all += line + "\n";
    const auto field = roleOf(tree, "Username", kFieldRoles);
    const auto password = roleOf(tree, "Password", kPasswordRoles);
    const auto remember = roleOf(tree, "Remember me", kSwitchRoles);
    const auto signIn = roleOf(tree, "Sign In", kButtonRoles);
    const auto registration = roleOf(tree, "Register", kLinkRoles) ? "Register" : roleOf(tree, "No account? Register", kLinkRoles) ? "No account? Register" : "";
    EXPECT_TRUE(field) << "the user name field, by its name and role, in:\n" << all;
    EXPECT_TRUE(password) << "the password field, in:\n" << all;
    EXPECT_TRUE(remember) << "Remember me as a switch or check box, in:\n" << all;
    EXPECT_TRUE(signIn) << "Sign In as a button, in:\n" << all;
    EXPECT_NE(std::string(registration), "") << "Register as a link or button, in:\n" << all;
    ASSERT_TRUE(field && password && signIn);

    const auto type = [](const std::string& role, const std::string& name, const char* text) {
        return reader({QStringLiteral("type"), QStringLiteral("tessarin"), QString::fromStdString(role), QString::fromStdString(name),
                       QString::fromUtf8(text)})
            .status;
    };
    EXPECT_EQ(type(*field, "Username", "ada"), 0);
    EXPECT_EQ(type(*password, "Password", "s3cret"), 0);
    const Read shown = reader({QStringLiteral("text"), QStringLiteral("tessarin"), QString::fromStdString(*password), QStringLiteral("Password")});
    EXPECT_EQ(shown.status, 0) << "the password field's text";
    for (const std::string& line : shown.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << "the password reads out";
    EXPECT_EQ(reader({QStringLiteral("press"), QStringLiteral("tessarin"), QString::fromStdString(*signIn), QStringLiteral("Sign In")}).status, 0);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return !started.loginBodies().empty(); })) << "no sign-in reached the service";
    const auto bodies = started.loginBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find(R"("username":"ada")"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find(R"("password":"s3cret")"), std::string::npos) << bodies[0];
    EXPECT_EQ(started.cuts, 0) << "a healthy bus carrying a screen reader's calls is never cut";
    testing::savePng(started.app->window(), "accessibility/signed-in-by-a-screen-reader");
}

// With the desktop's accessibility off, the bridge stays off and the app is not registered; turned
// on while the app runs, the app turns its bridge on and appears.
TEST(AccessibilityOnX, AccessibilityTurnedOnAfterTheStartMakesTheAppAppear) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    EXPECT_EQ(started.said.str(), "");
    ASSERT_NE(started.checked.relay, nullptr);
    EXPECT_FALSE(started.checked.accessibilityOn);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    // The switch has heard the status once the session bus is connected.
    bool known = false;
    QObject asker;
    SessionBus::whenKnown(&asker, [&](bool) { known = true; });
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return known; }));
    testing::spinOnX(500ms, [] { return false; });
    EXPECT_FALSE(QAccessible::isActive());
    const Read off = reader({QStringLiteral("apps")});
    EXPECT_EQ(off.status, 0);
    EXPECT_FALSE(off.has("tessarin")) << "registered with the desktop's accessibility off";

    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("on")}).status, 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); })) << "the bridge followed the desktop";
    EXPECT_TRUE(registered("tessarin"));
    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("off")}).status, 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [] { return !QAccessible::isActive(); })) << "the bridge followed the desktop off";
}

// The built program, as the desktop starts it with its accessibility off: its window is painted
// and it is not registered; accessibility turned on, it appears; it quits in order.
TEST(AccessibilityOnX, TheBuiltProgramAppearsOnlyOnceAccessibilityIsOn) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"runtime", "config", "data", "cache"}) ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(folder)));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESS_TESSARIN), {});
    ASSERT_TRUE(program.waitForStarted(60000));
    QProcess painted;
    painted.start(QStringLiteral(TESS_X_PAINTED), {QString::number(program.processId()), QStringLiteral("60000")});
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return painted.state() == QProcess::NotRunning; }));
    EXPECT_EQ(painted.exitCode(), 0) << "its window was painted";
    testing::spinOnX(500ms, [] { return false; });
    const Read off = reader({QStringLiteral("apps")});
    EXPECT_EQ(off.status, 0);
    EXPECT_FALSE(off.has("tessarin")) << "registered with the desktop's accessibility off";

    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("on")}).status, 0);
    EXPECT_TRUE(registered("tessarin")) << "it appeared once accessibility was turned on";
    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    EXPECT_TRUE(tree.has("push button\tSign In")) << "its sign-in screen reads as it looks";

    program.terminate();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardError().toStdString().find("accessibility"), std::string::npos) << "nothing was cut or turned off";
}

// The accessibility bus goes silent (stopped, its socket open) once the bridge is on and the app
// registered: the app goes on as before, the loop never waits on the bus, and signing in works.
// Then the desktop turns accessibility off and on again, each heard over the session bus.
TEST(AccessibilityOnX, ABusThatGoesSilentAfterTheBridgeIsOnHoldsNotTheWindow) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_NE(started.checked.relay, nullptr);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    ASSERT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
    ASSERT_TRUE(registered("tessarin"));

    const Stopped silent(accessibilityBusDaemon());
    ASSERT_TRUE(silent.stopped());
    const testing::EventLoopGaps gaps;
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    // Every keystroke, focus move and text change is an event the bridge sends to the silent bus.
    for (int i = 0; i < 200; ++i) {
        login->usernameField()->setFocus();
        login->usernameField()->editor()->setText(QString::number(i));
        QApplication::processEvents();
    }
    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("off")}).status, 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [] { return !QAccessible::isActive(); }));
    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("on")}).status, 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
    started.signIn("ada", "pw");
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return !started.loginBodies().empty(); })) << "signed in meanwhile";
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
    testing::savePng(started.app->window(), "accessibility/silent-bus-after-the-bridge");
}

// The accessibility bus goes silent after the start while the desktop's accessibility is off;
// then a screen reader starts: the bridge turns on and registers, its call to the registry goes
// unanswered, and the relay cuts the bus at its limit, says so once, and the window goes on.
TEST(AccessibilityOnX, ABusSilentWhenTheBridgeTurnsOnIsCutOnceAndSaidSo) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_NE(started.checked.relay, nullptr);
    EXPECT_FALSE(started.checked.accessibilityOn);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    bool known = false;
    QObject asker;
    SessionBus::whenKnown(&asker, [&](bool) { known = true; });
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return known; }));

    const Stopped silent(accessibilityBusDaemon());
    ASSERT_TRUE(silent.stopped());
    const testing::EventLoopGaps gaps;
    ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("on")}).status, 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return started.cuts == 1; })) << "the relay cut the silent bus";
    testing::spinOnX(500ms, [] { return false; });
    EXPECT_EQ(started.cuts, 1) << "said once";
    EXPECT_LT(gaps.longestSleep(), kLongestSleep) << gaps.describe();
}

}  // namespace accessibility_on_x_test
}  // namespace
}  // namespace tess
