// The built tessarin quitting in front of a session bus that answered the start's checks and then
// went silent: the bus libraries' own connects wait for its reply to Hello.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/notes/TempFolder.h"
#include "tests/support/HalfAliveBus.h"

namespace tess {
namespace {
namespace bus_quit_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A bus library waits this long for a silent bus's reply.
constexpr auto kSilentReply = 25s;
// Only ends a broken run.
constexpr auto kPatience = 60s;

bool waitFor(QProcess& process, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done() && process.state() != QProcess::NotRunning && Clock::now() < deadline) process.waitForFinished(20);
    return done();
}

TEST(BusQuit, AQuitInFrontOfABusThatWentSilentAfterItsChecksEndsPromptly) {
    // The start's check and the connect's own check are answered; the bus library's Hello is not.
    test::HalfAliveBus bus(test::HalfAliveBus::Hello::answered, false, 2);
    testing::TempFolder runtime;
    testing::TempFolder config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path().string()));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.busAddress()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESS_TESSARIN), QStringList());
    ASSERT_TRUE(waitFor(process, [&] { return bus.begun() >= 3; }, kPatience))
        << "a bus library began to connect after both checks; stderr: " << process.readAllStandardError().toStdString();
    EXPECT_EQ(bus.answered(), 2);

    process.terminate();
    const auto asked = Clock::now();
    const bool ended = process.waitForFinished(static_cast<int>(std::chrono::milliseconds(kPatience).count()));
    const auto took = Clock::now() - asked;
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    // An orderly quit, at a quarter of the silent reply's wait: four times what it took at two busy
    // processes per processor under the sanitizers, and a quit that waits for the reply is caught.
    const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(kSilentReply) / 4;
    EXPECT_LT(took, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms of "
                           << bound.count() << " ms";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

}  // namespace bus_quit_test
}  // namespace
}  // namespace tess
