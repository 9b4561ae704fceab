// The built tessarin under quit signals: left ignored by its parent, and in the first moments of
// a start, before there is a window, and with its main thread held.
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

#include "app/QuitSignals.h"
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
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Every quit signal ends the program within about this long: the main thread's grace and a moment.
constexpr auto kQuitDeadline = QuitSignals::kGrace + std::chrono::seconds(1);

// How long the program takes now, on this machine, to quit in order on SIGTERM: a measure of the
// load, which stretches the end of a quit from aside as much.
milliseconds plainQuitTime() {
    TempFolder runtime;
    TempFolder config;
    RunningTessarin plain(isolated(runtime.path(), config.path()));
    EXPECT_TRUE(plain.started() && plain.awaitTakingHandOvers(runtime.path())) << plain.errors();
    const auto asked = Clock::now();
    EXPECT_TRUE(plain.signal(SIGTERM));
    EXPECT_EQ(plain.awaitExit(), 0) << plain.errors();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
}

// The program's stderr becomes `fd`.
std::function<void()> stderrTo(int fd) {
    return [fd] { ::dup2(fd, STDERR_FILENO); };
}

// Holds the running program's main thread in a stderr line: a peer that sends half a message
// makes it say that it dropped one. Returns once the program answers no hand-over.
bool holdMainThreadInALine(const fs::path& runtime) {
    return spinUntil([&] {
        {
            const FileDescriptor peer(testing::connectToGate(runtime));
            const char half = 'x';
            if (peer.get() < 0 || ::write(peer.get(), &half, 1) != 1) return false;
        }   // closed: the message was cut off
        return testing::forwardFromAnotherStart(runtime, InstanceGate::activateMessage()) == InstanceGate::Forwarded::noAnswer;
    });
}

// SIGTERM to a program whose main thread is held: when it ended (exit status, or -1), how long it
// took, and whether that was within `limit`.
struct QuitFromAside {
    int status = -1;
    Clock::duration took{};
    bool inTime = false;
};

QuitFromAside quitFromAside(RunningTessarin& program, Clock::duration limit) {
    QuitFromAside quit;
    const auto asked = Clock::now();
    if (!program.signal(SIGTERM)) return quit;
    quit.inTime = program.endsWithin(std::chrono::duration_cast<milliseconds>(limit));
    quit.took = Clock::now() - asked;
    quit.status = program.awaitExit();
    return quit;
}

std::string inMs(Clock::duration duration) {
    return std::to_string(std::chrono::duration_cast<milliseconds>(duration).count()) + " ms";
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

// Once `program` takes hand-overs, its stderr takes nothing and its main thread is held in a line;
// a SIGTERM then ends it from aside: with 0, within the quit's deadline (three plain quits of this
// run as margin), not before the grace (it did not end in order), its socket gone.
void expectEndedFromAside(RunningTessarin& program, JammedStderr& jammed, const fs::path& runtime, milliseconds plain) {
    ASSERT_TRUE(program.awaitTakingHandOvers(runtime));
    ASSERT_TRUE(jammed.jam());
    ASSERT_TRUE(holdMainThreadInALine(runtime));
    const QuitFromAside quit = quitFromAside(program, kQuitDeadline + 3 * plain);
    EXPECT_TRUE(quit.inTime) << "not ended " << inMs(quit.took) << " after the signal; a plain quit took " << inMs(plain);
    EXPECT_GE(quit.took, QuitSignals::kGrace) << "it ended in order: the main thread was not held";
    EXPECT_EQ(quit.status, 0);
    EXPECT_FALSE(fs::exists(runtime / "tessarin.socket"));
}

// A stderr that takes nothing (a pipe nobody reads, full; a terminal stopped with Ctrl+S) holds
// the main thread in its next line. A SIGTERM still ends the program from aside, with 0, within
// the quit's deadline, and takes the socket with it: the next start comes up.
TEST(ProgramSignals, AStderrThatTakesNothingHoldsNeitherTheQuitNorTheNextStart) {
    const milliseconds plain = plainQuitTime();
    for (const auto kind : {JammedStderr::Kind::pipe, JammedStderr::Kind::terminal}) {
        SCOPED_TRACE(kind == JammedStderr::Kind::pipe ? "a full pipe" : "a stopped terminal");
        TempFolder runtime;
        TempFolder config;
        JammedStderr jammed(kind);
        ASSERT_TRUE(jammed.ready());
        RunningTessarin first(isolated(runtime.path(), config.path()), stderrTo(jammed.writeEnd()));
        ASSERT_TRUE(first.started());
        expectEndedFromAside(first, jammed, runtime.path(), plain);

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
// locked: the removal waits at its unlock prompt, which nobody answers, and the main thread is
// held in a line. A SIGTERM ends the wait at the prompt from aside, as the orderly quit would: the
// program ends with 0 within the quit's deadline (not the prompt's minutes), the prompt is left to
// the user (a dismissal aborts one keyring), the items and the note of them left for the next start.
TEST(ProgramSignals, AQuitFromAsideLetsGoOfAWaitAtTheKeyringsPrompt) {
    const milliseconds plain = plainQuitTime();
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
    expectEndedFromAside(first, jammed, runtime.path(), plain);
    EXPECT_EQ(keyring.dismissals(), 0) << "the prompt is the user's to answer, never dismissed";
    EXPECT_EQ(keyring.value(itemOf("password")), QByteArray("pw"));
    EXPECT_TRUE(QSettings(settingsFile, QSettings::IniFormat).value(itemsLeft).toBool()) << "the next start removes them";
}

}  // namespace program_signals_test
}  // namespace
}  // namespace tess
