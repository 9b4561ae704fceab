// The app as a screen reader meets it: on a private X server and session bus, with the desktop's
// accessibility bus launcher and registry (tests/accessibility/run-with-atspi.sh), read from
// another process by our own small registry client (tests/atspi_reader). Each case runs in a
// process of its own: the start's check and Qt's bridge happen once per process.
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TessarinApp.h"
#include "tests/accessibility/StartedApp.h"
#include "tests/accessibility/Stopped.h"
#include "tests/accessibility/TypedOnX.h"
#include "tests/keys_on_x/OnX.h"
#include "tests/silent_bus/AccessibilityBusOwner.h"
#include "tests/support/EventLoopGaps.h"
#include "tests/ui_notes/QtTestApp.h"
#include "ui/auth/LoginView.h"
#include "ui/design/TessTextField.h"
#include "ui/platform/SessionBus.h"

namespace tess {
namespace {
namespace accessibility_on_x_test {

using namespace std::chrono_literals;
using testing::accessibilityBusDaemon;
using testing::Stopped;

// Far above starting the app, registering it and signing in on a busy machine.
constexpr auto kPatience = 60s;
// Far below the 25 s a bus library waits for a call; far above a loop that only works.
constexpr auto kLongestSleep = 5s;
// The window's longest sleep while the bus is stopped: the relay's call limit (250 ms) four times
// over; a bus waited for until it goes on shows the stop itself (3 s and 10 s).
constexpr auto kStallSleep = 1s;
// While a peer hangs: one limit of a call to a peer on a bus that speaks (1 s), and the margin the
// README gives the first window; one limit per call shows several in a row.
constexpr auto kHungPeerSleep = 1500ms;
// What the window slept in all while one peer answers every call late: one limit (1 s), and what
// time forgave meanwhile, with room; waited for on every call, several times that.
constexpr auto kSlowPeerSleep = 2s;
// A gap of the loop that slept this long was held by a call; an idle loop's sleep is its 10 ms timer's.
constexpr auto kHeldSleep = 50ms;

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

// Slows a process for the scope: stopped `stopped` at a time and let run `running` between, so
// that what it answers comes up to `stopped` late: within the relay's limit, but late every time.
class Slowed {
public:
    Slowed(pid_t pid, std::chrono::milliseconds stopped, std::chrono::milliseconds running) : pid_(pid) {
        if (pid_ <= 0 || ::kill(pid_, 0) != 0) return;
        thread_ = std::jthread([this, stopped, running](const std::stop_token& stop) {
            while (!stop.stop_requested() && ::kill(pid_, SIGSTOP) == 0) {
                slowing_ = true;
                std::this_thread::sleep_for(stopped);
                ::kill(pid_, SIGCONT);
                std::this_thread::sleep_for(running);
            }
        });
        while (thread_.joinable() && !slowing_) std::this_thread::sleep_for(1ms);
    }
    ~Slowed() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
        ::kill(pid_, SIGCONT);
    }
    Slowed(const Slowed&) = delete;
    Slowed& operator=(const Slowed&) = delete;
    bool slowing() const { return slowing_; }

private:
    pid_t pid_;
    std::atomic<bool> slowing_ = false;
    std::jthread thread_;
};

// The desktop's registry, started on the accessibility bus by that bus's daemon (which lets go of
// it): the one that shares this run's private runtime folder.
pid_t registryProcess() {
    const std::string runtime = "XDG_RUNTIME_DIR=" + qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (!command.starts_with("at-spi2-registr")) continue;
        std::ifstream environ(entry.path() / "environ");
        for (std::string variable; std::getline(environ, variable, '\0');) {
            if (variable == runtime) return static_cast<pid_t>(std::stoi(name));
        }
    }
    return 0;
}

// How many registries of this run are alive, for a failure's message.
int registriesAlive() {
    const std::string runtime = "XDG_RUNTIME_DIR=" + qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    int alive = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (!command.starts_with("at-spi2-registr")) continue;
        std::ifstream environ(entry.path() / "environ");
        for (std::string variable; std::getline(environ, variable, '\0');) {
            if (variable == runtime) ++alive;
        }
    }
    return alive;
}

// A screen reader that registered for some thirty kinds of event, as one does as it starts, and
// hears every text inserted (or, told "keys", every key as a keystroke listener); the event loop
// runs meanwhile.
class Listener {
public:
    explicit Listener(const QString& command = QStringLiteral("listen")) {
        process_.start(QStringLiteral(TESS_ATSPI_READER), {command});
    }
    ~Listener() {
        process_.kill();
        process_.waitForFinished();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool listening(std::chrono::milliseconds limit = kPatience) { return heard("listening", limit); }
    // The same, the thread held meanwhile: nothing else of the app's runs.
    bool listeningWithoutTheLoop() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            for (QByteArray got = process_.readLine(); !got.isEmpty(); got = process_.readLine()) {
                lines_.push_back(got.trimmed().toStdString());
            }
            if (std::find(lines_.begin(), lines_.end(), "listening") != lines_.end()) return true;
        }
        return false;
    }
    // Until `line` came, or `limit`.
    bool heard(const std::string& line, std::chrono::milliseconds limit = kPatience) {
        return testing::spinOnX(limit, [&] {
            for (QByteArray got = process_.readLine(); !got.isEmpty(); got = process_.readLine()) {
                lines_.push_back(got.trimmed().toStdString());
            }
            return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
        });
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // Every line heard so far, from the `from`th on.
    std::vector<std::string> since(std::size_t from) {
        heard({}, std::chrono::milliseconds(0));
        return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())), lines_.end()};
    }
    std::size_t mark() { return lines_.size(); }

private:
    QProcess process_;
    std::vector<std::string> lines_;
};

using testing::StartedApp;

// The app started with its sign-in screen shown, its bridge on and the registry listing it.
::testing::AssertionResult readable(StartedApp& started) {
    if (!started.checked.relay) return ::testing::AssertionFailure() << "no relay for the accessibility bus";
    if (!started.signInScreenWithTheBridgeOn()) return ::testing::AssertionFailure() << "no sign-in screen with the bridge on";
    if (!registered("tessarin")) return ::testing::AssertionFailure() << "the registry does not list the app";
    return ::testing::AssertionSuccess();
}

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

// The built program on this run's X server and buses, with folders of its own under `home`.
void startProgram(QProcess& program, const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"runtime", "config", "data", "cache"}) ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(folder)));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESS_TESSARIN), {});
    ASSERT_TRUE(program.waitForStarted(60000));
}

// Until the program's window is first painted, as seen on the X server; whether it was.
bool painted(const QProcess& program) {
    QProcess painted;
    painted.start(QStringLiteral(TESS_X_PAINTED), {QString::number(program.processId()), QStringLiteral("60000")});
    testing::spinOnX(kPatience, [&] { return painted.state() == QProcess::NotRunning; });
    return painted.state() == QProcess::NotRunning && painted.exitStatus() == QProcess::NormalExit && painted.exitCode() == 0;
}

// The built program, as the desktop starts it with its accessibility off: its window is painted
// and it is not registered; accessibility turned on, it appears; it quits in order.
TEST(AccessibilityOnX, TheBuiltProgramAppearsOnlyOnceAccessibilityIsOn) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    startProgram(program, home);
    EXPECT_TRUE(painted(program)) << "its window was painted";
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
    ASSERT_TRUE(readable(started));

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
// unanswered, and it gets its error at the relay's limit; the window goes on. The bus is not cut:
// once it goes on, the registration sent meanwhile reaches the registry and the app appears.
TEST(AccessibilityOnX, ABusSilentWhenTheBridgeTurnsOnIsNotCutAndTheAppAppearsOnceItGoesOn) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_NE(started.checked.relay, nullptr);
    EXPECT_FALSE(started.checked.accessibilityOn);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    bool known = false;
    QObject asker;
    SessionBus::whenKnown(&asker, [&](bool) { known = true; });
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return known; }));

    const testing::EventLoopGaps gaps;
    {
        const Stopped silent(accessibilityBusDaemon());
        ASSERT_TRUE(silent.stopped());
        ASSERT_EQ(reader({QStringLiteral("status"), QStringLiteral("on")}).status, 0);
        EXPECT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
        testing::spinOnX(3s, [] { return false; });
    }
    EXPECT_TRUE(registered("tessarin")) << "the app appeared once the bus went on";
    EXPECT_EQ(started.cuts, 0) << "a silent bus is not cut";
    EXPECT_LT(gaps.longestSleep(), kStallSleep) << gaps.describe();
}

// A screen reader listens for some thirty kinds of event while the user types, and the bus's
// daemon stops for a while, as a busy or swapped-out bus does: the window goes on, the bus is never
// cut, and what is typed once the bus goes on reaches the reader. Each stop is longer than every
// limit the relay has but the shortest.
TEST(AccessibilityOnX, ABusStoppedWhileTheUserTypesIsNeverCutAndTheReaderHearsWhatFollows) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));
    Listener listener;
    ASSERT_TRUE(listener.listening()) << "the reader registered its listeners";
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    login->usernameField()->setFocus();
    testing::spinOnX(500ms, [] { return false; });   // lets the window be mapped and take the keyboard

    int round = 0;
    for (const auto stop : {300ms, 1000ms, 3000ms, 10000ms}) {
        SCOPED_TRACE(std::to_string(stop.count()) + " ms stopped");
        ++round;
        const testing::EventLoopGaps gaps;
        {
            const Stopped silent(accessibilityBusDaemon());
            ASSERT_TRUE(silent.stopped());
            // Keys typed on the X server: each press and release is a call the bridge makes, and
            // each change of the text an event it sends.
            QProcess typist;
            typist.start(QStringLiteral(TESS_X_TYPIST),
                         {QStringLiteral("--focus"), QString::number(started.app->window().winId()), QStringLiteral("typed")});
            const auto until = std::chrono::steady_clock::now() + stop;
            testing::spinOnX(stop, [&] { return std::chrono::steady_clock::now() >= until; });
            testing::spinOnX(kPatience, [&] { return typist.state() == QProcess::NotRunning; });
        }
        const std::string marker = "after" + std::to_string(round);
        login->usernameField()->editor()->setText(QString::fromStdString(marker));
        ASSERT_TRUE(listener.heard("text\t" + marker)) << "what followed the stop reached the reader";
        EXPECT_EQ(started.cuts, 0) << "a stopped bus is not cut";
        EXPECT_LT(gaps.longestSleep(), kStallSleep) << gaps.describe();
    }
    EXPECT_TRUE(listener.running());
}

// One key at a time, as a person types: each once the last reached `field`.
bool typedInto(const StartedApp& started, TessTextField& field, const std::string& text) {
    for (const char c : text) {
        const auto before = field.text().size();
        if (!testing::typedOnX({"--focus", std::to_string(started.app->window().winId()), std::string(1, c)}, kPatience) ||
            !testing::spinOnX(kPatience, [&] { return field.text().size() > before; })) {
            return false;
        }
    }
    return true;
}

// A program of the user's that listens for keys, as a screen reader does, hears each key typed
// into the user name field with its character, symbol and code, and none of those of the same
// keys typed into the password field: they reach it as keys that type nothing.
TEST(AccessibilityOnX, AKeystrokeListenerHearsNoCharacterTypedIntoAPasswordField) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));
    // The bridge sends keys while a reader listens for events, as a screen reader does.
    Listener events;
    ASSERT_TRUE(events.listening());
    Listener keys(QStringLiteral("keys"));
    ASSERT_TRUE(keys.listening());
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    login->usernameField()->setFocus();
    const std::string typed = "pw9qz";
    ASSERT_TRUE(typedInto(started, *login->usernameField(), typed));
    std::vector<std::string> symbols;
    std::vector<std::string> codes;
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        symbols.clear();
        codes.clear();
        for (const std::string& line : keys.since(0)) {
            const QStringList parts = QString::fromStdString(line).split(QLatin1Char('\t'));
            if (parts.size() != 4 || parts[3].size() != 1 || typed.find(parts[3].toStdString()) == std::string::npos) continue;
            symbols.push_back(parts[1].toStdString());
            codes.push_back(parts[2].toStdString());
        }
        return symbols.size() == typed.size();
    })) << "each key typed into the user name field was heard with its character: " << keys.since(0).size() << " keys heard";

    const std::size_t from = keys.mark();
    ASSERT_TRUE(testing::typedOnX({"--focus", std::to_string(started.app->window().winId()), "Tab"}, kPatience));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return QApplication::focusWidget() == login->passwordField()->editor(); }));
    ASSERT_TRUE(typedInto(started, *login->passwordField(), typed));
    EXPECT_EQ(login->passwordField()->text(), QString::fromStdString(typed));
    // The keys still reach the listener, a Tab and at least each key of the password.
    std::vector<std::string> heard;
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return (heard = keys.since(from)).size() >= typed.size() + 1; }));
    for (const std::string& line : heard) {
        const QStringList parts = QString::fromStdString(line).split(QLatin1Char('\t'));
        ASSERT_GE(parts.size(), 3) << line;   // an empty text last is no field
        EXPECT_TRUE(parts.size() == 3 || parts[3] == QStringLiteral("Tab")) << "a character: " << line;
        EXPECT_EQ(std::count(symbols.begin(), symbols.end(), parts[1].toStdString()), 0) << "a symbol typed: " << line;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), parts[2].toStdString()), 0) << "a key's code: " << line;
    }
    EXPECT_TRUE(keys.running());
}

// A screen reader registers its listeners while the window is busy, and the desktop's registry
// stops before the bridge asks it for them: the bridge asks once for each listener, and the
// registry's first unanswered call costs the window one limit, its next calls none, for the ten
// seconds it stays stopped. Once it goes on, the app is still there for the reader.
TEST(AccessibilityOnX, ARegistryStoppedWhileAReaderRegistersCostsTheWindowOneLimit) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));

    Listener listener;
    // The loop does not run: the registry's news of each listener waits for the bridge.
    ASSERT_TRUE(listener.listeningWithoutTheLoop()) << "the reader registered its listeners";
    const testing::EventLoopGaps gaps;
    {
        const Stopped registry(registryProcess());
        ASSERT_TRUE(registry.stopped()) << "no registry found";
        testing::spinOnX(10s, [] { return false; });
    }
    EXPECT_LT(gaps.longestSleep(), kHungPeerSleep) << gaps.describe();
    EXPECT_TRUE(registered("tessarin")) << "the app is there once the registry goes on" << "; registries of this run: " << registriesAlive();
    EXPECT_EQ(started.cuts, 0);
}

// The same, the registry answering every call late but within the relay's limit (stopped 300 ms
// at a time, let run a moment between): waited for on each of the thirty calls, it holds the
// window some 8 s;
// the relay waits for it about one limit in all, then its calls end at once until it answers a
// ping promptly. Once it goes on, the app is still there for the reader.
TEST(AccessibilityOnX, ASlowRegistryWhileAReaderRegistersCostsTheWindowOneLimitInAll) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));

    Listener listener;
    ASSERT_TRUE(listener.listeningWithoutTheLoop()) << "the reader registered its listeners";
    const testing::EventLoopGaps gaps;
    {
        const Slowed registry(registryProcess(), 300ms, 1ms);
        ASSERT_TRUE(registry.slowing()) << "no registry found";
        testing::spinOnX(10s, [] { return false; });
    }
    EXPECT_LT(gaps.sleptInAll(kHeldSleep), kSlowPeerSleep) << gaps.describe();
    EXPECT_LT(gaps.longestSleep(), kHungPeerSleep) << gaps.describe();
    EXPECT_TRUE(registered("tessarin")) << "the app is there once the registry answers promptly" << "; registries of this run: " << registriesAlive();
    EXPECT_EQ(started.cuts, 0);
}

// The desktop's registry dies after the app is listed; a reader's next call starts a new one, which
// lists the app again (the relay embeds it anew, as Qt's bridge does once only), and the reader
// finds a field there and types into it.
TEST(AccessibilityOnX, ARegistryStartedAgainListsTheAppAgain) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));

    const pid_t first = registryProcess();
    ASSERT_GT(first, 0) << "no registry found";
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(testing::spinOnX(kPatience, [first] { return registryProcess() != first; })) << "the registry did not end";
    Listener listener;
    ASSERT_TRUE(listener.listening()) << "the reader registered its listeners with a new registry";
    EXPECT_NE(registryProcess(), 0) << "the reader's calls started a new registry";
    ASSERT_TRUE(registered("tessarin")) << "the new registry lists the app; registries of this run: " << registriesAlive();
    const Read apps = reader({QStringLiteral("apps")});
    EXPECT_EQ(std::count(apps.lines.begin(), apps.lines.end(), "tessarin"), 1) << "listed once";

    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    ASSERT_EQ(tree.status, 0);
    const auto field = roleOf(tree, "Username", kFieldRoles);
    ASSERT_TRUE(field) << "the app's controls are read through the new registry";
    EXPECT_EQ(reader({QStringLiteral("type"), QStringLiteral("tessarin"), QString::fromStdString(*field), QStringLiteral("Username"),
                      QStringLiteral("grace")})
                  .status,
              0);
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->usernameField()->editor()->text(), QStringLiteral("grace")) << "what the reader typed reached the field";
    // The bridge heard the new registry's news of the reader's listeners: its events reach the reader.
    login->usernameField()->editor()->setText(QStringLiteral("heard"));
    EXPECT_TRUE(listener.heard("text\theard")) << "the reader hears what the field says";
    EXPECT_EQ(started.cuts, 0);
}

// The desktop's registry is stopped as the app starts with accessibility on: the bridge's calls to
// it as the first window comes (its registration, then the listeners) cost one limit in all, and
// the app appears once the registry goes on.
TEST(AccessibilityOnX, ARegistryStoppedAtTheStartCostsTheFirstWindowOneLimit) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    const testing::EventLoopGaps gaps;
    std::optional<StartedApp> started;
    {
        const Stopped registry(registryProcess());
        ASSERT_TRUE(registry.stopped()) << "no registry found";
        started.emplace();
        ASSERT_NE(started->checked.relay, nullptr);
        EXPECT_TRUE(started->checked.accessibilityOn);
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started->app) != nullptr; }));
        ASSERT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
        testing::spinOnX(3s, [] { return false; });
    }
    EXPECT_LT(gaps.longestSleep(), kHungPeerSleep) << gaps.describe();
    EXPECT_TRUE(registered("tessarin")) << "the app appeared once the registry went on" << "; registries of this run: " << registriesAlive();
    EXPECT_EQ(started->cuts, 0);
}

// The accessibility bus's daemon ends: the relay cuts it once, says so once, as a bus that
// closed, and the window goes on.
TEST(AccessibilityOnX, ABusThatClosesIsCutOnceAndSaidSo) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));
    const testing::EventLoopGaps gaps;
    ASSERT_EQ(::kill(accessibilityBusDaemon(), SIGKILL), 0);
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return started.cuts == 1; })) << "the relay cut the bus that closed";
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    for (int i = 0; i < 100; ++i) {
        login->usernameField()->editor()->setText(QString::number(i));
        QApplication::processEvents();
    }
    testing::spinOnX(500ms, [] { return false; });
    EXPECT_EQ(started.cuts, 1) << "said once";
    EXPECT_EQ(started.closed, 1) << "as a bus that closed";
    EXPECT_LT(gaps.longestSleep(), kStallSleep) << gaps.describe();
}

// Ends a process and waits until it is gone (it is not this process's child).
bool ended(pid_t pid) {
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return false;
    return testing::spinOnX(kPatience, [pid] { return ::kill(pid, 0) != 0; });
}

// The desktop's accessibility bus launcher, started again in this run's session after the first
// ended, with accessibility on: a new bus at a new address.
class NewLauncher {
public:
    NewLauncher() {
        for (const char* candidate : {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
            if (QFile::exists(QString::fromLatin1(candidate))) program_ = QString::fromLatin1(candidate);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // The relay's address is this process's alone: the registry the new bus starts would reach for it.
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        process_.setProcessEnvironment(environment);
        process_.start(program_, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1"), QStringLiteral("--screen-reader=0")});
    }
    ~NewLauncher() {
        const auto pid = static_cast<pid_t>(process_.processId());
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        pid_t daemon = 0;
        children >> daemon;
        process_.terminate();
        process_.waitForFinished(5000);
        if (daemon > 0) ::kill(daemon, SIGTERM);
    }
    NewLauncher(const NewLauncher&) = delete;
    NewLauncher& operator=(const NewLauncher&) = delete;
    bool started() { return !program_.isEmpty() && process_.waitForStarted(); }

private:
    QString program_;
    QProcess process_;
};

// The accessibility bus closes and its launcher ends; a new launcher brings a new bus. The app,
// still running with the bridge Qt made once, is registered on the new bus and read there: the
// cut is said once, the return once.
TEST(AccessibilityOnX, AfterTheBusClosedTheAppIsReadOnTheNextBusWithoutARestart) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    StartedApp started;
    ASSERT_TRUE(readable(started));

    ASSERT_EQ(::kill(accessibilityBusDaemon(), SIGKILL), 0);
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return started.cuts == 1; })) << "the relay cut the bus that closed";
    const pid_t firstLauncher = static_cast<pid_t>(qEnvironmentVariableIntValue("TESS_A11Y_LAUNCHER_PID"));
    ASSERT_TRUE(ended(firstLauncher)) << "setup: the first launcher did not end";
    NewLauncher launcher;
    ASSERT_TRUE(launcher.started()) << "setup: at-spi-bus-launcher did not start again";

    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return started.backs == 1; })) << "the relay took the new bus";
    ASSERT_TRUE(registered("tessarin")) << "the registry on the new bus lists the app";
    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    ASSERT_EQ(tree.status, 0);
    EXPECT_TRUE(roleOf(tree, "Username", kFieldRoles)) << "the app's controls are read on the new bus";
    const auto field = roleOf(tree, "Username", kFieldRoles);
    ASSERT_TRUE(field);
    EXPECT_EQ(reader({QStringLiteral("type"), QStringLiteral("tessarin"), QString::fromStdString(*field), QStringLiteral("Username"),
                      QStringLiteral("grace")})
                  .status,
              0);
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->usernameField()->editor()->text(), QStringLiteral("grace")) << "what the reader typed reached the field";
    EXPECT_EQ(started.cuts, 1);
    EXPECT_EQ(started.backs, 1);
}

// The registry lists the app; a reader finds its Username field and types `text` into it, which
// reaches the field.
void readAndTypeInto(const StartedApp& started, const QString& text) {
    ASSERT_TRUE(registered("tessarin")) << "the registry lists the app";
    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    ASSERT_EQ(tree.status, 0);
    const auto field = roleOf(tree, "Username", kFieldRoles);
    ASSERT_TRUE(field) << "the app's controls are read";
    EXPECT_EQ(reader({QStringLiteral("type"), QStringLiteral("tessarin"), QString::fromStdString(*field), QStringLiteral("Username"), text})
                  .status,
              0);
    LoginView* login = testing::loginViewOf(*started.app);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->usernameField()->editor()->text(), text) << "what the reader typed reached the field";
}

constexpr const char* kLookedForLater = "tessarin: the accessibility bus does not answer; will look for it again\n";

// The accessibility bus is stopped from before the start, with the desktop's accessibility on:
// the check gives it its one limit and the bridge a relay without a bus, so the first window waits
// no longer than for any silent bus. Once the bus goes on it is found on the backoff, and the app
// is read and typed into there, without a restart, and heard as if the bus had answered at the
// start: by a reader that began listening before the app started, and by one that began after.
TEST(AccessibilityOnX, ABusStoppedFromBeforeTheStartIsFoundOnceItGoesOnAndTheAppIsRead) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    const testing::EventLoopGaps gaps;
    std::optional<StartedApp> started;
    std::optional<Listener> before;
    {
        const Stopped silent(accessibilityBusDaemon());
        ASSERT_TRUE(silent.stopped());
        before.emplace();   // its registration waits for the bus
        started.emplace();
        EXPECT_EQ(started->said.str(), kLookedForLater);
        ASSERT_NE(started->checked.relay, nullptr) << "the bridge gets a relay, without a bus yet";
        EXPECT_TRUE(started->checked.accessibilityOn);
        ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started->app) != nullptr; }));
        ASSERT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
        testing::spinOnX(3s, [] { return false; });   // looked for meanwhile, and not taken while stopped
        EXPECT_EQ(started->backs, 0);
    }
    EXPECT_LT(gaps.longestSleep(), kHungPeerSleep) << "the check's one limit alone: " << gaps.describe();
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return started->backs == 1; })) << "the bus was found once it went on";
    readAndTypeInto(*started, QStringLiteral("grace"));
    ASSERT_TRUE(before->listening());
    Listener after;
    ASSERT_TRUE(after.listening());
    // A change of the field's text is an event the bridge sends only to a registry it asked.
    LoginView* login = testing::loginViewOf(*started->app);
    ASSERT_NE(login, nullptr);
    login->usernameField()->editor()->setText(QStringLiteral("heard"));
    EXPECT_TRUE(before->heard("text\theard")) << "the reader listening from before the start";
    EXPECT_TRUE(after.heard("text\theard")) << "the reader listening from after the bus went on";
    EXPECT_EQ(started->cuts, 0) << "a bus never reached is not cut";
    EXPECT_EQ(started->backs, 1);
}

// No accessibility bus as the app starts: its daemon and launcher ended, and the owner left on the
// session bus names a socket nobody listens on; the bridge is asked to be on always. The bridge
// gets a relay without a bus; once a launcher brings a bus, the app is read there.
TEST(AccessibilityOnX, ABusNotThereAtTheStartIsFoundOnceItComesAndTheAppIsRead) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    ASSERT_EQ(::kill(accessibilityBusDaemon(), SIGKILL), 0) << "setup: its launcher ends with it";
    QDBusConnection session =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("tess-missing-bus-owner"));
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] {
        return !session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
    })) << "setup: the launcher did not end";
    std::optional<testing::AccessibilityBusOwner> owner;
    owner.emplace(session, QStringLiteral("unix:path=/nonexistent-tess-a11y/bus"));
    ASSERT_TRUE(owner->owned());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    const testing::EventLoopGaps gaps;
    StartedApp started;
    EXPECT_EQ(started.said.str(), kLookedForLater);
    ASSERT_NE(started.checked.relay, nullptr) << "the bridge gets a relay, without a bus yet";
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return testing::loginViewOf(*started.app) != nullptr; }));
    ASSERT_TRUE(testing::spinOnX(kPatience, [] { return QAccessible::isActive(); }));
    testing::spinOnX(2s, [] { return false; });
    EXPECT_EQ(started.backs, 0);
    EXPECT_LT(gaps.longestSleep(), kHungPeerSleep) << gaps.describe();

    owner.reset();
    NewLauncher launcher;
    ASSERT_TRUE(launcher.started()) << "setup: at-spi-bus-launcher did not start";
    EXPECT_TRUE(testing::spinOnX(kPatience, [&] { return started.backs == 1; })) << "the bus was found once it came";
    readAndTypeInto(started, QStringLiteral("grace"));
    EXPECT_EQ(started.cuts, 0);
}

// The built program started while the accessibility bus is stopped, with the desktop's
// accessibility on: its window is painted, and once the bus goes on the program appears on it,
// without a restart, each said once on stderr.
TEST(AccessibilityOnX, TheBuiltProgramStartedBeforeItsBusGoesOnAppearsOnceItDoes) {
    if (!onAtSpi()) GTEST_SKIP() << "needs tests/accessibility/run-with-atspi.sh on tests/silent_bus/run-on-x.sh";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    {
        const Stopped silent(accessibilityBusDaemon());
        ASSERT_TRUE(silent.stopped());
        startProgram(program, home);
        EXPECT_TRUE(painted(program)) << "its window was painted while the bus was stopped";
    }
    EXPECT_TRUE(registered("tessarin")) << "it appeared once the bus went on";
    const Read tree = reader({QStringLiteral("tree"), QStringLiteral("tessarin")});
    EXPECT_TRUE(tree.has("push button\tSign In")) << "its sign-in screen reads as it looks";

    program.terminate();
    ASSERT_TRUE(testing::spinOnX(kPatience, [&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitCode(), 0);
    const std::string said = program.readAllStandardError().toStdString();
    const std::string lookedFor = kLookedForLater;
    const std::string found = "tessarin: the accessibility bus answers; assistive tools reach the app\n";
    const auto first = said.find(lookedFor);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(lookedFor, first + 1), std::string::npos) << "said once: " << said;
    const auto second = said.find(found);
    EXPECT_NE(second, std::string::npos) << said;
    EXPECT_GT(second, first) << said;
    EXPECT_EQ(said.find(found, second + 1), std::string::npos) << "said once: " << said;
    EXPECT_EQ(said.find("no longer reach"), std::string::npos) << "nothing was cut: " << said;
}

}  // namespace accessibility_on_x_test
}  // namespace
}  // namespace tess
