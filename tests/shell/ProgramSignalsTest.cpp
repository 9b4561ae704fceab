// The built tessarin under quit signals: left ignored by its parent, and in the first moments of
// a start, before there is a window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/shell/GateFixture.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/RunningTessarin.h"
#include "tests/support/MuteSocket.h"

namespace tess {
namespace {
namespace program_signals_test {

using testing::isolated;
using testing::RunningTessarin;
using testing::spinUntil;
using testing::TempFolder;
namespace fs = std::filesystem;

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

}  // namespace program_signals_test
}  // namespace
}  // namespace tess
