// The built tessarin on a private X server (tests/silent_bus/run-on-x.sh), where Qt makes its
// accessibility bridge, which waits for its bus calls on the main thread without a deadline.
#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QuitSignals.h"
#include "tests/shell/GateFixture.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "core/platform/bus/SessionBusProbe.h"
#include "tests/silent_bus/AccessibilityBusOwner.h"
#include "tests/support/FloodingBus.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/support/MuteTcpPort.h"
#include "tests/support/SlowBus.h"
#include "tests/support/ChildProcess.h"
#include "tests/shell/ProcessBounds.h"

namespace tess {
namespace {
namespace program_on_x_test {

using testing::RunningTessarin;
using testing::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far above a start with sanitizers on a busy machine, far below "for good".
constexpr auto kWindowUp = 30s;

struct FloodedStart {
    explicit FloodedStart(const test::FloodingBus& bus)
        : process(environment(bus)) {}

    QProcessEnvironment environment(const test::FloodingBus& bus) const {
        QProcessEnvironment env = testing::isolated(runtime.path(), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.busAddress()));
        return env;
    }

    TempFolder runtime;
    TempFolder config;
    RunningTessarin process;
};

// A session bus that answers the start's check (and gives itself as the accessibility bus), then
// floods every connection and resets it. 20 starts, a few at once: each has its window up and its
// loop answering within the bound, or a SIGTERM ends it at the quit's grace; a window that is up
// quits in order on SIGTERM. Neither leaves its socket behind. A stuck start ends at the quit's grace and
// its own exit.
TEST(ProgramOnX, AFloodingBusThatResetsHoldsNoStartForGood) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    test::FloodingBus bus;
    constexpr int kStarts = 20;
    constexpr int kAtOnce = 5;
    int up = 0;
    for (int first = 0; first < kStarts; first += kAtOnce) {
        std::vector<std::unique_ptr<FloodedStart>> starts;
        for (int i = 0; i < kAtOnce; ++i) starts.push_back(std::make_unique<FloodedStart>(bus));
        for (auto& start : starts) {
            SCOPED_TRACE("start " + std::to_string(first + (&start - starts.data())));
            ASSERT_TRUE(start->process.started());
            const bool windowUp = start->process.awaitTakingHandOvers(start->runtime.path(), kWindowUp);
            up += windowUp ? 1 : 0;
            const auto stuckEnds =
                windowUp ? 0ms : QuitSignals::kGrace + testing::kQuitPastTheGrace;
            ASSERT_TRUE(start->process.signal(SIGTERM)) << "it ended by itself: " << start->process.errors();
            if (!windowUp) {
                EXPECT_TRUE(start->process.endsWithin(stuckEnds)) << "a SIGTERM did not end a stuck start";
            }
            EXPECT_EQ(start->process.awaitExit(), 0) << start->process.errors();
            EXPECT_FALSE(fs::exists(start->runtime.path() / "tessarin.socket"));
        }
    }
    EXPECT_GT(bus.resets(), 0) << "the bus flooded and reset connections";
    // The start keeps Qt's calls that wait without a deadline off its way: every window comes up.
    EXPECT_EQ(up, kStarts);
}

// The program's own bound: whatever a bus does, it adds no more than this to the first window.
constexpr auto kBusesMayAdd = 1500ms;

// One start on X with the given bus addresses (unset when empty), timed from its start to its
// window's first paint, as the X server shows it, and what of that time its main thread slept.
struct TimedStart {
    TimedStart(const std::string& session, const std::string& accessibility) : process(environment(session, accessibility)) {
        if (!process.started()) return;
        QProcess watcher;
        watcher.start(QStringLiteral(TESS_X_PAINTED),
                      {QString::number(process.processId()), QString::number(std::chrono::milliseconds(kWindowUp).count())});
        if (!testing::awaitEnd(watcher) || watcher.exitStatus() != QProcess::NormalExit || watcher.exitCode() != 0) return;
        long long moment = 0;
        long long ran = 0;
        long long waited = 0;
        if (std::sscanf(watcher.readAllStandardOutput().constData(), "%lld %lld %lld", &moment, &ran, &waited) != 3) return;
        painted = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(moment)) - started;
        slept = *painted - std::chrono::nanoseconds(ran + waited);
    }

    QProcessEnvironment environment(const std::string& session, const std::string& accessibility) const {
        QProcessEnvironment env = testing::isolated(runtime.path(), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(session));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        if (!accessibility.empty()) env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), QString::fromStdString(accessibility));
        return env;
    }

    // Quits on SIGTERM as a window does: in order, its socket gone.
    void quits() {
        ASSERT_TRUE(process.signal(SIGTERM)) << "it ended by itself: " << process.errors();
        EXPECT_EQ(process.awaitExit(), 0) << "it ended by a signal (an abort leaves a core) or failed: " << process.errors();
        EXPECT_FALSE(fs::exists(runtime.path() / "tessarin.socket"));
    }

    TempFolder runtime;
    TempFolder config;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    RunningTessarin process;
    std::optional<std::chrono::steady_clock::duration> painted;
    std::chrono::steady_clock::duration slept{};
};

// Each start in front of a bus that holds a bus library's connect or calls, or answers slowly,
// paints its first window, its main thread having slept not much longer than in a normal start
// of the same run, and quits in order. A wait for a bus is sleep; a busy machine stretches a start
// by its time on and waiting for a processor, which is left out. The bound is four times
// kBusesMayAdd; a bus library's wait for a silent bus, the fault, is four times that.
TEST(ProgramOnX, NoBusHoldsTheFirstWindow) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs tests/silent_bus/run-on-x.sh";
    test::ChildProcess daemon({"/usr/bin/env", "dbus-run-session", "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; cat >/dev/null"});
    std::string session = daemon.hear();
    ASSERT_FALSE(session.empty()) << "dbus-run-session did not start";
    if (session.back() == '\n') session.pop_back();
    const std::string busSocket = SessionBusProbe::socketOf(session).value_or("");
    const QString ownerName = QStringLiteral("tess-a11y-owner");
    const QDBusConnection ownerBus = QDBusConnection::connectToBus(QString::fromStdString(session), ownerName);
    ASSERT_TRUE(ownerBus.isConnected());
    // A normal desktop's accessibility bus: here the session bus itself answers as one.
    std::optional<testing::AccessibilityBusOwner> owner;
    const auto ownerGives = [&](const std::string& address, std::chrono::milliseconds after = {}) {
        owner.reset();
        owner.emplace(ownerBus, QString::fromStdString(address), after);
        return owner->owned();
    };
    test::HalfAliveBus answersOnce(test::HalfAliveBus::Hello::answered, false, 1);
    test::HalfAliveBus answersTwice(test::HalfAliveBus::Hello::answered, false, 2);
    test::MuteTcpPort mute;
    test::SlowBus slow(busSocket, 300ms);
    const struct {
        const char* name;
        std::function<bool()> prepare;
        std::string session;
        std::string accessibility;   // as the environment gives it
    } table[] = {
        {"an accessibility bus that answers the check's connection alone",
         [&] { return ownerGives(answersOnce.busAddress()); }, session, ""},
        {"an accessibility bus on tcp that never answers", [&] { return ownerGives(session); }, session, mute.busAddress()},
        {"a session bus on tcp that never answers", [] { return true; }, mute.busAddress(), ""},
        {"a slow owner and a slow accessibility bus", [&] { return ownerGives(slow.busAddress(), 800ms); }, session, ""},
        {"a session bus that answers the check and the probe, then no connect",
         [] { return true; }, answersTwice.busAddress(), ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(ownerGives(session));
        TimedStart normal(session, "");
        ASSERT_TRUE(normal.painted) << "a normal start painted its window: " << normal.process.errors();
        normal.quits();

        ASSERT_TRUE(row.prepare());
        TimedStart hostile(row.session, row.accessibility);
        EXPECT_TRUE(hostile.painted) << "its window was painted within " << kWindowUp.count() << " s";
        if (hostile.painted) {
            const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
            EXPECT_LT(hostile.slept, normal.slept + 4 * kBusesMayAdd)
                << "slept " << ms(normal.slept) << " ms of " << ms(*normal.painted) << " in a normal start, "
                << ms(hostile.slept) << " of " << ms(*hostile.painted) << " in this one";
        }
        hostile.quits();
    }
    owner.reset();
    QDBusConnection::disconnectFromBus(ownerName);
}

}  // namespace program_on_x_test
}  // namespace
}  // namespace tess
