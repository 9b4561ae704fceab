// The built tessarin on a private X server (tests/silent_bus/run-on-x.sh), where Qt makes its
// accessibility bridge, which waits for its bus calls on the main thread without a deadline.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/shell/GateFixture.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "tests/support/FloodingBus.h"

namespace tess {
namespace {
namespace program_on_x_test {

using testing::RunningTessarin;
using testing::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far above a start with sanitizers on a busy machine, far below "for good".
constexpr auto kWindowUp = 30s;
// A quit signal ends a start whose main thread is stuck: 5 s for it to begin the quit, then aside.
constexpr auto kSignalEnds = 6s;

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
// loop answering within the bound, or a SIGTERM ends it within 6 s; a window that is up quits in
// order on SIGTERM. Neither leaves its socket behind.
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
            ASSERT_TRUE(start->process.signal(SIGTERM)) << "it ended by itself: " << start->process.errors();
            if (!windowUp) {
                EXPECT_TRUE(start->process.endsWithin(kSignalEnds)) << "a SIGTERM did not end a stuck start";
            }
            EXPECT_EQ(start->process.awaitExit(), 0) << start->process.errors();
            EXPECT_FALSE(fs::exists(start->runtime.path() / "tessarin.socket"));
        }
    }
    EXPECT_GT(bus.resets(), 0) << "the bus flooded and reset connections";
    // The start keeps Qt's calls that wait without a deadline off its way: every window comes up.
    EXPECT_EQ(up, kStarts);
}

}  // namespace program_on_x_test
}  // namespace
}  // namespace tess
