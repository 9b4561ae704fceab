#include "core/platform/bus/SessionBusProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/FileDescriptor.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/support/MuteSocket.h"

namespace tess {
namespace {
namespace session_bus_probe_test {

using Answer = SessionBusProbe::Answer;
using namespace std::chrono_literals;

// Sets the session's bus variables for one test and puts the old ones back.
class BusEnvironment {
public:
    BusEnvironment(std::optional<std::string> address, std::optional<std::string> runtime) {
        save("DBUS_SESSION_BUS_ADDRESS", address);
        save("XDG_RUNTIME_DIR", runtime);
    }
    ~BusEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

private:
    void save(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SessionBusProbe, FindsTheSocketOfTheConfiguredAddress) {
    struct Row {
        const char* name;
        std::optional<std::string> address;
        std::optional<std::string> socket;
        bool unknown;
    };
    const std::vector<Row> rows = {
        {"path", "unix:path=/run/user/1000/bus", "/run/user/1000/bus", false},
        {"path and guid", "unix:guid=abc,path=/tmp/b%2cus", "/tmp/b,us", false},
        {"abstract", "unix:abstract=/tmp/dbus-x,guid=1", std::string(1, '\0') + "/tmp/dbus-x", false},
        {"first unix address of a list", "tcp:host=localhost,port=1;unix:path=/tmp/bus", "/tmp/bus", false},
        {"tcp only", "tcp:host=localhost,port=1", std::nullopt, true},
        {"autolaunch", "autolaunch:", std::nullopt, false},
        {"turned off", SessionBusProbe::kDisabledAddress, std::nullopt, false},
        {"bad escape", "unix:path=/tmp/%zz", std::nullopt, true},
        {"no address, no runtime folder", std::nullopt, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BusEnvironment environment(row.address, std::nullopt);
        bool unknown = false;
        EXPECT_EQ(SessionBusProbe::socketPath(&unknown), row.socket);
        EXPECT_EQ(unknown, row.unknown);
    }
}

TEST(SessionBusProbe, WithoutAnAddressTheRuntimeFoldersSocketIsTheBus) {
    test::MuteSocket socket;
    const std::string folder = socket.path().substr(0, socket.path().rfind('/'));
    BusEnvironment environment(std::nullopt, folder);
    EXPECT_EQ(SessionBusProbe::socketPath(), socket.path());
    BusEnvironment noSocket(std::nullopt, "/nonexistent-tess-runtime");
    EXPECT_EQ(SessionBusProbe::socketPath(), std::nullopt);
}

// Every wait of one probe ends at one deadline, a limit after the probe was asked: no step of the
// conversation starts a limit of its own, however long each step took on this machine.
void expectOneDeadline(const SessionBusProbe::Waits& waits, std::chrono::steady_clock::time_point before,
                       std::chrono::steady_clock::time_point after, std::chrono::milliseconds limit) {
    ASSERT_FALSE(waits.deadlines.empty());
    for (const auto deadline : waits.deadlines) EXPECT_EQ(deadline, waits.deadlines.front()) << "a wait with a limit of its own";
    EXPECT_GE(waits.deadlines.front() - limit, before);
    EXPECT_LE(waits.deadlines.front() - limit, after);
}

// Asked with a 300 ms limit, the bus at `address` is silent, and so is the accessibility bus behind
// it: the probe neither skipped the wait (it took the limit) nor went on past it (its waits began
// past the authentication, and every one of them ended at the probe's one deadline).
void expectSilentAtTheLimit(const std::string& address) {
    constexpr auto kLimit = 300ms;
    BusEnvironment environment(address, std::nullopt);
    SessionBusProbe::Waits waits;
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(SessionBusProbe::ask(kLimit, {}, &waits), Answer::silent);
    auto after = std::chrono::steady_clock::now();
    EXPECT_GE(after - before, kLimit - 50ms);
    EXPECT_GE(waits.deadlines.size(), 3U) << "connected, authenticated and waited for a reply";
    expectOneDeadline(waits, before, after, kLimit);
    SessionBusProbe::Waits accessibilityWaits;
    before = std::chrono::steady_clock::now();
    const auto answers = SessionBusProbe::askWithAccessibility(kLimit, {}, &accessibilityWaits);
    after = std::chrono::steady_clock::now();
    EXPECT_EQ(answers.bus, Answer::silent);
    EXPECT_EQ(answers.accessibilityBus, Answer::silent);
    expectOneDeadline(accessibilityWaits, before, after, kLimit);
}

TEST(SessionBusProbe, ABusThatNeverSpeaksIsSilentAtTheLimit) {
    test::MuteSocket socket;
    expectSilentAtTheLimit(socket.busAddress());
}

// Authenticated is not alive: a bus must answer the first call too.
TEST(SessionBusProbe, ABusThatAuthenticatesAndAnswersNoMessageIsSilentAtTheLimit) {
    test::HalfAliveBus bus;
    expectSilentAtTheLimit(bus.busAddress());
    EXPECT_EQ(bus.begun(), 2) << "each probe went past the authentication";
}

// A reply counts once it is whole: a header announcing a body that never comes is no answer.
TEST(SessionBusProbe, ABusThatCutsItsReplyToHelloShortIsSilentAtTheLimit) {
    test::HalfAliveBus bus(test::HalfAliveBus::Hello::cutShort);
    expectSilentAtTheLimit(bus.busAddress());
    EXPECT_EQ(bus.answered(), 2) << "each probe had the reply's header";
}

// Connects the socket `fd` to the socket at `path` without waiting: 0, or the error.
int connectAtOnce(const FileDescriptor& fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path - 1));
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
}

FileDescriptor nonblockingSocket() { return FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

// A bus too busy for a moment to take one more connection refuses it (EAGAIN) until it accepts
// again: the probe asks again until its limit, and the bus answers once it frees up.
TEST(SessionBusProbe, ABusWhoseQueueIsFullForAMomentIsAskedAgainUntilTheLimit) {
    const struct {
        const char* name;
        bool freesUp;
        std::chrono::milliseconds limit;
        Answer answer;
    } table[] = {
        {"frees up", true, 30s, Answer::answers},
        {"stays full", false, 300ms, Answer::silent},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        test::HalfAliveBus bus(test::HalfAliveBus::Hello::answered, true);
        const FileDescriptor held = nonblockingSocket();
        ASSERT_EQ(connectAtOnce(held, bus.path()), 0) << "the queue holds one";
        ASSERT_EQ(connectAtOnce(nonblockingSocket(), bus.path()), EAGAIN) << "the bus's queue is full";
        BusEnvironment environment(bus.busAddress(), std::nullopt);
        std::jthread freeing([&bus, freesUp = c.freesUp](std::stop_token stop) {
            std::this_thread::sleep_for(300ms);
            if (freesUp && !stop.stop_requested()) bus.release();
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(SessionBusProbe::ask(c.limit), c.answer);
        EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms) << "it waited for the queue";
        EXPECT_EQ(bus.answered(), c.freesUp ? 1 : 0);
    }
}

// A real bus (its own session, which could start an accessibility bus on demand): it answers, and
// without an owner of the accessibility bus's name, none is started to answer the probe.
TEST(SessionBusProbe, ARealBusAnswers) {
    test::ChildProcess session({"/usr/bin/env", "dbus-run-session", "--", "sh", "-c",
                                "echo \"$DBUS_SESSION_BUS_ADDRESS\"; cat >/dev/null"});
    std::string address = session.hear();
    ASSERT_FALSE(address.empty()) << "dbus-run-session did not start";
    if (address.back() == '\n') address.pop_back();
    BusEnvironment environment(address, std::nullopt);
    EXPECT_EQ(SessionBusProbe::ask(10s), Answer::answers);
    const auto answers = SessionBusProbe::askWithAccessibility(10s);
    EXPECT_EQ(answers.bus, Answer::answers);
    EXPECT_EQ(answers.accessibilityBus, Answer::none);
    EXPECT_FALSE(answers.accessibilityOn);
    EXPECT_EQ(SessionBusProbe::askAt(address, 10s), Answer::answers);
}

// The desktop's own accessibility bus launcher on a bus of its own: the probe reads its status
// (IsEnabled, ScreenReaderEnabled) with the address, and accessibility is on where either is.
TEST(SessionBusProbe, ReadsTheDesktopsAccessibilityStatus) {
    const struct {
        const char* a11y;
        const char* screenReader;
        bool on;
    } table[] = {{"0", "0", false}, {"1", "0", true}, {"0", "1", true}, {"1", "1", true}};
    for (const auto& row : table) {
        // Its bus's socket goes under a runtime folder of the run's own.
        const std::string launch = std::string("runtime=$(mktemp -d); XDG_RUNTIME_DIR=$runtime GSETTINGS_BACKEND=memory ") +
                                   "/usr/libexec/at-spi-bus-launcher --a11y=" + row.a11y + " --screen-reader=" + row.screenReader +
                                   " & launcher=$!; echo \"$DBUS_SESSION_BUS_ADDRESS\"; cat >/dev/null; kill $launcher;" +
                                   " wait $launcher; rm -rf $runtime";
        test::ChildProcess session({"/usr/bin/env", "dbus-run-session", "--", "sh", "-c", launch});
        std::string address = session.hear();
        ASSERT_FALSE(address.empty()) << "dbus-run-session did not start";
        if (address.back() == '\n') address.pop_back();
        BusEnvironment environment(address, std::nullopt);
        // Until the launcher owns its name.
        SessionBusProbe::Answers answers{};
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do {
            answers = SessionBusProbe::askWithAccessibility(10s);
        } while (answers.accessibilityBus != Answer::answers && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(answers.accessibilityBus, Answer::answers) << row.a11y << row.screenReader;
        EXPECT_TRUE(answers.accessibilityAddress.starts_with("unix:")) << answers.accessibilityAddress;
        EXPECT_EQ(answers.accessibilityOn, row.on) << "IsEnabled " << row.a11y << ", ScreenReaderEnabled " << row.screenReader;
    }
}

TEST(SessionBusProbe, AStopEndsTheWait) {
    test::MuteSocket socket;
    BusEnvironment environment(socket.busAddress(), std::nullopt);
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(SessionBusProbe::ask(60s, stop.get_token()), Answer::silent);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    stopper.join();
}

// A socket file that nobody listens on, as a bus that has ended leaves behind.
class DeadSocket {
public:
    DeadSocket() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-dead-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        const std::string path = folder_ + "/bus";
        const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) address_ = "unix:path=" + path;
    }
    ~DeadSocket() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    DeadSocket(const DeadSocket&) = delete;
    DeadSocket& operator=(const DeadSocket&) = delete;

    const std::string& busAddress() const { return address_; }

private:
    std::string folder_;
    std::string address_;
};

TEST(SessionBusProbe, NothingListeningOrNothingConfigured) {
    const DeadSocket dead;
    ASSERT_FALSE(dead.busAddress().empty());
    struct Row {
        const char* name;
        std::optional<std::string> address;
        Answer answer;
    };
    const std::vector<Row> rows = {
        {"no socket at the path", "unix:path=/nonexistent-tess/bus", Answer::missing},
        {"a socket nobody listens on", dead.busAddress(), Answer::missing},
        {"no such abstract socket", "unix:abstract=/tess-nonexistent-bus-4f1c", Answer::missing},
        {"none configured", std::nullopt, Answer::none},
        {"autolaunch", "autolaunch:", Answer::none},
        {"tcp", "tcp:host=127.0.0.1,port=9", Answer::unknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BusEnvironment environment(row.address, std::nullopt);
        EXPECT_EQ(SessionBusProbe::ask(5s), row.answer);
        const auto answers = SessionBusProbe::askWithAccessibility(5s);
        EXPECT_EQ(answers.bus, row.answer);
        EXPECT_EQ(answers.accessibilityBus, row.answer);
        EXPECT_EQ(SessionBusProbe::askAt(row.address.value_or(""), 5s), row.answer) << "the same, for a bus named by its address";
    }
}

}  // namespace session_bus_probe_test
}  // namespace
}  // namespace tess
