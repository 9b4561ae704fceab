// Every line the program writes, in front of a stderr that takes nothing (a full pipe nobody
// reads): each is dropped and the writer goes on.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "app/DescriptorLimit.h"
#include "app/QtMessageLines.h"
#include "core/foundation/FileDescriptor.h"
#include "core/foundation/StderrLog.h"
#include "core/platform/SettingsFileDefaults.h"
#include "core/platform/UserAlert.h"
#include "tests/shell/JammedStderr.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "tests/support/HeldLock.h"
#include "ui/design/QRScannerModule.h"

namespace tess {
namespace {
namespace stderr_writers_test {

using testing::JammedStderr;
using testing::TempFolder;
namespace fs = std::filesystem;

// While it lives, this process's stderr is a full pipe nobody reads.
class JammedOwnStderr {
public:
    JammedOwnStderr() : pipe_(JammedStderr::Kind::pipe), saved_(::dup(STDERR_FILENO)) {
        jammed_ = pipe_.ready() && pipe_.jam() && saved_.get() >= 0 && ::dup2(pipe_.writeEnd(), STDERR_FILENO) >= 0;
    }
    ~JammedOwnStderr() {
        if (saved_.get() >= 0) ::dup2(saved_.get(), STDERR_FILENO);
    }
    JammedOwnStderr(const JammedOwnStderr&) = delete;
    JammedOwnStderr& operator=(const JammedOwnStderr&) = delete;

    bool jammed() const { return jammed_; }
    // Makes room in the pipe: a writer waiting on it goes on.
    void drain() { (void)pipe_.arrived(); }

private:
    JammedStderr pipe_;
    FileDescriptor saved_;
    bool jammed_ = false;
};

TEST(StderrWriters, EveryLineIsDroppedWhenStderrTakesNothing) {
    TempFolder folder;
    const fs::path settings = folder.path() / "tessarin.conf";
    const struct {
        const char* writer;
        std::function<void()> write;
    } table[] = {
        {"a setting the disk refuses",
         [&] {
             FileSystemCalls full;
             full.makeTemporary = [](char*, int) {
                 errno = ENOSPC;
                 return -1;
             };
             EXPECT_FALSE(settingsFileDefaults(settings, full).setBool(true, "biometricLockEnabled"));
         }},
        {"a setting another program holds",
         [&] {
             testing::HeldLock holder(folder.path() / "tessarin.conf.lock");
             EXPECT_FALSE(settingsFileDefaults(settings).setBool(true, "biometricLockEnabled"));
         }},
        {"an alert", [] { UserAlert::liveValue().show("a line"); }},
        {"too few descriptors",
         [] {
             StderrLog log;
             DescriptorLimit::sayTooFew(log, 3);
         }},
        {"no camera scanner", [] { QRScannerModule module(QStringLiteral("/nonexistent/scanner.so")); }},
        {"a warning of Qt's own",
         [] {
             const QtMessageHandler before = QtMessageLines::install();
             qWarning("tessarin: a warning");
             qInstallMessageHandler(before);
         }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.writer);
        JammedOwnStderr stderrSide;
        ASSERT_TRUE(stderrSide.jammed());
        EXPECT_TRUE(testing::endsWithin(testing::kProgramLimit, row.write, [&] { stderrSide.drain(); }))
            << "the line waited";
    }
}

// Past the quit's limit the orderly quit says so and ends the process, whatever stderr takes.
TEST(StderrWriters, TheQuitPastItsLimitEndsWithAStderrThatTakesNothing) {
    JammedStderr jammed(JammedStderr::Kind::pipe);
    ASSERT_TRUE(jammed.ready() && jammed.jam());
    QProcess helper;
    const int fd = jammed.writeEnd();
    helper.setChildProcessModifier([fd] { ::dup2(fd, STDERR_FILENO); });
    helper.start(QStringLiteral(TESS_APP_HELPER), {QStringLiteral("quit-past-limit")});
    ASSERT_TRUE(helper.waitForStarted());
    ASSERT_TRUE(testing::awaitEnd(helper)) << "held in the line";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 5);
}

// A start with stderr a full pipe nobody reads and no session bus: the line that says so is
// dropped and the window comes up, taking hand-overs; a SIGTERM ends it in order.
TEST(StderrWriters, AStartWithAStderrThatTakesNothingAndNoSessionBusComesUp) {
    TempFolder runtime;
    TempFolder config;
    JammedStderr jammed(JammedStderr::Kind::pipe);
    ASSERT_TRUE(jammed.ready() && jammed.jam());
    const int fd = jammed.writeEnd();
    testing::RunningTessarin program(testing::isolated(runtime.path(), config.path()),
                                     [fd] { ::dup2(fd, STDERR_FILENO); });
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.awaitTakingHandOvers(runtime.path()));
    ASSERT_TRUE(program.signal(SIGTERM));
    EXPECT_EQ(program.awaitExit(), 0);
}

// While the accessibility bus does not answer, Qt's bridge warns for every key press and release:
// the first such line is said, the rest are not; other warnings all are.
TEST(StderrWriters, TheBridgesWarningPerKeyIsSaidOnce) {
    const QString perKey = QStringLiteral("QSpiApplication::keyEventError  \"org.freedesktop.DBus.Error.NoReply\" \"the bus did not answer in time\"");
    EXPECT_FALSE(QtMessageLines::repeatsPerKey(perKey));
    for (int key = 0; key < 10; ++key) EXPECT_TRUE(QtMessageLines::repeatsPerKey(perKey));
    EXPECT_FALSE(QtMessageLines::repeatsPerKey(QStringLiteral("Error in contacting registry: no reply")));
    EXPECT_FALSE(QtMessageLines::repeatsPerKey(QStringLiteral("tessarin: a warning")));
}

// What the main thread of `pid` is in now: the number of the system call it waits in, or -1 when
// it runs (or cannot be read).
long systemCallOf(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    if (!(in >> call)) return -1;
    return call;
}

// The widget's environment, offscreen, with a settings file in `config` that cannot be read: it
// says so in a line at its start.
QProcessEnvironment widgetWithALineToSay(const fs::path& config) {
    const fs::path suite = config / "tessarin" / (std::string(TESS_WIDGET_APP_GROUP) + ".ini");
    testing::writeAll(suite, std::string("credits=\0", 9));   // not text: it cannot be read
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// True once the process's main thread waits in its event loop (poll or ppoll), its window up.
::testing::AssertionResult waitsInItsEventLoop(const QProcess& process) {
    constexpr long kPoll = 7;
    constexpr long kPpoll = 271;
    const auto deadline = std::chrono::steady_clock::now() + testing::kProgramLimit;
    long call = -1;
    while (call != kPoll && call != kPpoll && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        call = systemCallOf(process.processId());
    }
    if (call == kPoll || call == kPpoll) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "its main thread sits in system call " << call;
}

// The widget program with a line to say at its start (its settings file cannot be read), and
// stderr a full pipe nobody reads or a terminal the user stopped: its window comes up and its main
// thread waits in its event loop, never in the write; a SIGTERM ends it. A usage error's lines are
// dropped and it exits at once with its usage status.
TEST(StderrWriters, TheWidgetNeverWaitsOnAStderrThatTakesNothing) {
    for (const JammedStderr::Kind kind : {JammedStderr::Kind::pipe, JammedStderr::Kind::terminal}) {
        SCOPED_TRACE(kind == JammedStderr::Kind::pipe ? "a full pipe" : "a stopped terminal");
        TempFolder config;
        const QProcessEnvironment env = widgetWithALineToSay(config.path());
        const struct {
            const char* what;
            QStringList arguments;
        } runs[] = {
            {"the window", {QStringLiteral("--kind=CreditWidget"), QStringLiteral("--family=systemSmall")}},
            {"a usage error", {QStringLiteral("--kind=NoSuchWidget"), QStringLiteral("--family=systemSmall")}},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.what);
            JammedStderr jammed(kind);
            ASSERT_TRUE(jammed.ready() && jammed.jam());
            const int fd = jammed.writeEnd();
            QProcess widget;
            widget.setProcessEnvironment(env);
            widget.setChildProcessModifier([fd] { ::dup2(fd, STDERR_FILENO); });
            widget.start(QStringLiteral(TESS_WIDGET), run.arguments);
            ASSERT_TRUE(widget.waitForStarted());
            if (&run != runs) {
                ASSERT_TRUE(testing::awaitEnd(widget)) << "held in the line";
                EXPECT_EQ(widget.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(widget.exitCode(), 2);
                continue;
            }
            EXPECT_TRUE(waitsInItsEventLoop(widget));
            ASSERT_EQ(::kill(static_cast<pid_t>(widget.processId()), SIGTERM), 0);
            EXPECT_TRUE(testing::awaitEnd(widget));
        }
    }
}

// The widget started with standard descriptors closed (stderr alone, and all three), with a line
// to say at its start: each closed one is /dev/null from its first line on, so neither its display
// connection nor any file of its own takes stderr's place, and its window comes up.
TEST(StderrWriters, TheWidgetStartedWithStandardDescriptorsClosedOpensThemOnDevNull) {
    const std::vector<int> table[] = {{STDERR_FILENO}, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
    for (const auto& closed : table) {
        SCOPED_TRACE("closed: " + ::testing::PrintToString(closed));
        TempFolder config;
        const QProcessEnvironment env = widgetWithALineToSay(config.path());
        QProcess widget;
        widget.setProcessEnvironment(env);
        widget.setChildProcessModifier([closed] {
            for (const int fd : closed) ::close(fd);
        });
        widget.start(QStringLiteral(TESS_WIDGET), {QStringLiteral("--kind=CreditWidget"), QStringLiteral("--family=systemSmall")});
        ASSERT_TRUE(widget.waitForStarted());
        EXPECT_TRUE(waitsInItsEventLoop(widget));
        const fs::path descriptors = "/proc/" + std::to_string(widget.processId()) + "/fd";
        for (const int fd : closed) {
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(descriptors / std::to_string(fd), error), fs::path("/dev/null")) << fd;
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(widget.processId()), SIGTERM), 0);
        EXPECT_TRUE(testing::awaitEnd(widget));
    }
}

}  // namespace stderr_writers_test
}  // namespace
}  // namespace tess
