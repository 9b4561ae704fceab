// The built tessarin under quit signals: left ignored by its parent, and in the first moments of
// a start, before there is a window, and with a stderr that takes nothing.
#include <QDBusConnection>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/BuildConfig.h"
#include "core/platform/UserDefaults.h"
#include "tests/shell/GateFixture.h"
#include "tests/shell/JammedStderr.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "tests/silent_bus/LockedSecretService.h"
#include "tests/support/MuteSocket.h"
#include "tests/ui_platform/PrivateBus.h"

namespace tess {
namespace {
namespace program_signals_test {

using testing::isolated;
using testing::JammedStderr;
using testing::RunningTessarin;
using testing::spinUntil;
using testing::TempFolder;
namespace fs = std::filesystem;

// The program's stderr becomes `fd`.
std::function<void()> stderrTo(int fd) {
    return [fd] { ::dup2(fd, STDERR_FILENO); };
}

// Makes the running program say a line on stderr: a peer that sends half a message makes it say
// that it dropped one.
bool makeItSayALine(const fs::path& runtime) {
    const FileDescriptor peer(testing::connectToGate(runtime));
    const char half = 'x';
    return peer.get() >= 0 && ::write(peer.get(), &half, 1) == 1;
}   // closed: the message was cut off

// Once `program` takes hand-overs, its stderr takes nothing and it is made to say a line: the line
// is dropped and the main thread goes on (it still takes a hand-over), and a SIGTERM ends it in
// order, with 0, its socket gone.
void expectNotHeldByItsStderr(RunningTessarin& program, JammedStderr& jammed, const fs::path& runtime) {
    ASSERT_TRUE(program.awaitTakingHandOvers(runtime));
    ASSERT_TRUE(jammed.jam());
    ASSERT_TRUE(makeItSayALine(runtime));
    EXPECT_EQ(testing::forwardFromAnotherStart(runtime, InstanceGate::activateMessage()), InstanceGate::Forwarded::handedOver)
        << "the main thread was held in the line";
    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_EQ(program.awaitExit(), 0);
    EXPECT_FALSE(fs::exists(runtime / "tessarin.socket"));
}

// `nohup tessarin &`, or a shell's background job: a hang-up or an interrupt the parent left
// ignored does not end it, and one it did not ignore quits it in order.
TEST(ProgramSignals, AHangUpOrInterruptLeftIgnoredStaysIgnored) {
    const struct {
        int signal;
        bool ignoredByParent;
    } table[] = {{SIGHUP, true}, {SIGINT, true}, {SIGHUP, false}, {SIGINT, false}};
    for (const auto& c : table) {
        SCOPED_TRACE(std::string(::strsignal(c.signal)) + (c.ignoredByParent ? ", ignored by the parent" : ""));
        TempFolder runtime;
        TempFolder config;
        const int number = c.signal;
        RunningTessarin first(isolated(runtime.path(), config.path()),
                              [number, ignored = c.ignoredByParent] { ::signal(number, ignored ? SIG_IGN : SIG_DFL); });
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.awaitTakingHandOvers(runtime.path())) << first.errors();
        ASSERT_TRUE(first.signal(c.signal));
        if (c.ignoredByParent) {
            // It answers after the signal: a process the signal had ended could not.
            EXPECT_EQ(testing::forwardFromAnotherStart(runtime.path(), InstanceGate::activateMessage()),
                      InstanceGate::Forwarded::handedOver);
            EXPECT_TRUE(first.running());
            ASSERT_TRUE(first.signal(SIGTERM));
        }
        EXPECT_EQ(first.awaitExit(), 0) << first.errors();
    }
}

// A bus that takes the connection and never answers holds a start in its probe for up to a
// second. A SIGTERM at any moment of the start, from its first lines on, ends it with 0 and
// leaves no socket behind.
TEST(ProgramSignals, ATerminationEarlyInAStartEndsItInOrder) {
    using std::chrono::milliseconds;
    for (const milliseconds into : {milliseconds(0), milliseconds(200), milliseconds(400), milliseconds(700)}) {
        SCOPED_TRACE(std::to_string(into.count()) + " ms into the start");
        TempFolder runtime;
        TempFolder config;
        const test::MuteSocket bus;
        QProcessEnvironment environment = isolated(runtime.path(), config.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.busAddress()));
        RunningTessarin starting(environment);
        ASSERT_TRUE(starting.started());
        // Counted from its main's first lines: before them the program is not yet ours.
        ASSERT_TRUE(spinUntil([&] { return starting.catches(SIGTERM) || !starting.running(); }));
        std::this_thread::sleep_for(into);
        ASSERT_TRUE(starting.signal(SIGTERM)) << "it ended by itself";
        EXPECT_EQ(starting.awaitExit(), 0) << starting.errors();
        EXPECT_FALSE(fs::exists(runtime.path() / "tessarin.socket"));
    }
}

// A stderr that takes nothing (a pipe nobody reads, full; a terminal stopped with Ctrl+S) holds
// nothing: the line is dropped, the quit is in order and the next start comes up.
TEST(ProgramSignals, AStderrThatTakesNothingHoldsNeitherTheWindowNorTheQuit) {
    for (const auto kind : {JammedStderr::Kind::pipe, JammedStderr::Kind::terminal}) {
        SCOPED_TRACE(kind == JammedStderr::Kind::pipe ? "a full pipe" : "a stopped terminal");
        TempFolder runtime;
        TempFolder config;
        JammedStderr jammed(kind);
        ASSERT_TRUE(jammed.ready());
        RunningTessarin first(isolated(runtime.path(), config.path()), stderrTo(jammed.writeEnd()));
        ASSERT_TRUE(first.started());
        expectNotHeldByItsStderr(first, jammed, runtime.path());

        RunningTessarin next(isolated(runtime.path(), config.path()));
        ASSERT_TRUE(next.started());
        EXPECT_TRUE(next.awaitTakingHandOvers(runtime.path())) << next.errors();
        ASSERT_TRUE(next.signal(SIGTERM));
        EXPECT_EQ(next.awaitExit(), 0) << next.errors();
    }
}

testing::LockedSecretService::Attributes itemOf(const char* account) {
    return {{QStringLiteral("service"), QString::fromLatin1(build::kKeychainService)}, {QStringLiteral("account"), QString::fromLatin1(account)}};
}

// A forget left its keyring items behind, so the start removes them first, and the keyring is
// locked: the removal waits at its unlock prompt, which nobody answers, and stderr takes nothing.
// A SIGTERM ends the wait at the prompt: the program ends in order with 0 (not after the prompt's
// minutes), the prompt is left to the user (a dismissal aborts one keyring), the items and the
// note of them left for the next start.
TEST(ProgramSignals, AQuitLetsGoOfAWaitAtTheKeyringsPromptWithAStderrThatTakesNothing) {
    testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testing::LockedSecretService keyring(bus.connect(QStringLiteral("tess-program-keyring")), std::nullopt);
    ASSERT_TRUE(keyring.owned());
    keyring.hold(itemOf("username"), "ada");
    keyring.hold(itemOf("password"), "pw");
    TempFolder runtime;
    TempFolder config;
    const QString settingsFile = QString::fromStdString((config.path() / "tessarin" / "tessarin.conf").string());
    const QString itemsLeft = QString::fromLatin1(UserDefaults::kLoginKeychainItemsLeft.data(), UserDefaults::kLoginKeychainItemsLeft.size());
    QSettings(settingsFile, QSettings::IniFormat).setValue(itemsLeft, true);
    QProcessEnvironment environment = isolated(runtime.path(), config.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

    JammedStderr jammed(JammedStderr::Kind::pipe);
    ASSERT_TRUE(jammed.ready());
    RunningTessarin first(environment, stderrTo(jammed.writeEnd()));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(spinUntil([&] { return keyring.prompts() == 1 || !first.running(); })) << "the removal asks for the unlock";
    expectNotHeldByItsStderr(first, jammed, runtime.path());
    EXPECT_EQ(keyring.dismissals(), 0) << "the prompt is the user's to answer, never dismissed";
    EXPECT_EQ(keyring.value(itemOf("password")), QByteArray("pw"));
    EXPECT_TRUE(QSettings(settingsFile, QSettings::IniFormat).value(itemsLeft).toBool()) << "the next start removes them";
}

}  // namespace program_signals_test
}  // namespace
}  // namespace tess
