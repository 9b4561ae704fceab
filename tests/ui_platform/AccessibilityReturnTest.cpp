// The return of a cut accessibility bus: when the bus is looked for again (a backoff, the desktop's
// status), how many looks run, and an object that goes while a look is still on its way. The
// relay is real, in front of stand-in buses; the look is the test's.
#include "ui/platform/AccessibilityReturn.h"

#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/SocketWait.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusReplyReader.h"
#include "core/platform/bus/BusSocket.h"
#include "core/platform/bus/SessionBusProbe.h"
#include "core/store/EffectPool.h"
#include "tests/support/EventLoopSpin.h"
#include "tests/support/HalfAliveBus.h"

namespace tess {
namespace {
namespace accessibility_return_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above any honest answer on a busy machine.
constexpr auto kPatience = 20s;

std::string socketOf(const std::string& address) { return SessionBusProbe::socketOf(address).value_or(""); }

// The relay's client at `socket`, as Qt's bridge is: authenticated and greeted, after which the
// relay reads its bus (and so finds it gone). False when the relay did not answer.
bool greet(const FileDescriptor& socket, const std::string& address) {
    const auto deadline = Clock::now() + kPatience;
    BusMessage hello;
    hello.serial = 1;
    hello.destination = "org.freedesktop.DBus";
    hello.path = "/org/freedesktop/DBus";
    hello.interface = "org.freedesktop.DBus";
    hello.member = "Hello";
    if (BusSocket::connect(socket.get(), socketOf(address), deadline) != 0 ||
        !sendAllBefore(socket.get(), BusSocket::authentication() + "BEGIN\r\n" + hello.encode(), deadline)) {
        return false;
    }
    BusReplyReader reader({1});
    std::array<char, 4096> buffer{};
    while (reader.replyTo(1) == nullptr) {
        if (!waitUntilReady(socket.get(), POLLIN, deadline)) return false;
        const ssize_t n = ::recv(socket.get(), buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    return true;
}

// The desktop as the looks find it: each look is counted as it starts, waits while the test holds
// the looks, then finds nothing or hands the relay the bus at `found`. Shared with the looks, which
// may outlive the object that asked for them.
struct Desktop {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int finished = 0;
    bool held = false;
    std::string found;

    static AccessibilityReturn::Look look(const std::shared_ptr<Desktop>& desktop) {
        return [desktop](BusRelay& relay) {
            std::string at;
            {
                std::unique_lock lock(desktop->mutex);
                ++desktop->started;
                desktop->changed.notify_all();
                desktop->changed.wait(lock, [&] { return !desktop->held; });
                at = desktop->found;
            }
            const bool back = !at.empty() && relay.reconnect(at, Clock::now() + kPatience);
            std::lock_guard lock(desktop->mutex);
            ++desktop->finished;
            desktop->changed.notify_all();
            return back;
        };
    }
    int looksStarted() {
        std::lock_guard lock(mutex);
        return started;
    }
    void hold(bool on) {
        std::lock_guard lock(mutex);
        held = on;
        changed.notify_all();
    }
    void find(const std::string& socketPath) {
        std::lock_guard lock(mutex);
        found = socketPath;
    }
    // Whether every look that started has ended.
    bool idle() {
        std::lock_guard lock(mutex);
        return started == finished;
    }
};

// A relay greeted by its client, in front of a bus that answers Hello; the cuts it tells reach
// the notice the return listens to.
struct Relayed {
    Relayed() {
        relay = BusRelay::open(socketOf(bus->busAddress()), Clock::now() + kPatience, kPatience,
                               [notice = notice](BusRelay::Cut) { notice->cut(); });
        greeted = relay != nullptr && greet(client, relay->address());
    }
    bool ready() const { return greeted; }
    // The bus goes away; true once the relay cut it.
    bool cut(std::unique_ptr<test::HalfAliveBus>& which) {
        which.reset();
        return testing::spinUntil([&] { return relay->isCut(); }, kPatience);
    }

    std::unique_ptr<test::HalfAliveBus> bus = std::make_unique<test::HalfAliveBus>(test::HalfAliveBus::Hello::answered);
    std::shared_ptr<AccessibilityReturn::Notice> notice = std::make_shared<AccessibilityReturn::Notice>();
    std::unique_ptr<BusRelay> relay;
    FileDescriptor client{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    bool greeted = false;
};

// The return's backoff, and the looks it led to, as they end.
struct Watched {
    Watched(Relayed& relayed, const std::shared_ptr<Desktop>& desktop)
        : returning(std::make_unique<AccessibilityReturn>(*relayed.relay, relayed.notice, Desktop::look(desktop))) {
        QObject::connect(returning.get(), &AccessibilityReturn::looked, [this](bool back) { looked.push_back(back); });
        backoff = returning->findChild<QTimer*>();
    }
    // Waits until `count` looks ended.
    bool lookedTimes(std::size_t count) {
        return testing::spinUntil([&] { return looked.size() >= count; }, kPatience) && looked.size() == count;
    }
    // The backoff's wait runs out now: the wait itself is read, never waited.
    void waitEnds() { backoff->start(0); }

    std::unique_ptr<AccessibilityReturn> returning;
    QTimer* backoff = nullptr;
    std::vector<bool> looked;
};

// Whether the shared pool runs nothing, once `desktop`'s looks ended and their results arrived.
bool settled(Desktop& desktop) {
    const auto pool = EffectPool::shared();
    return testing::spinUntil([&] { return desktop.idle() && pool->idleThreadCount() == pool->threadCount(); }, kPatience);
}

// While the bus is healthy nothing is looked for, whatever the desktop says. Once it is cut, it is
// looked for at once, then after waits of 1, 2, 4, … s, up to 30 s. A look that brings it back
// ends the waits, and the next cut starts them from 1 s again.
TEST(AccessibilityReturn, LooksOnABackoffThatDoublesUpToItsLongestAndStartsAfreshOnceBack) {
    Relayed relayed;
    ASSERT_TRUE(relayed.ready());
    const auto desktop = std::make_shared<Desktop>();
    Watched watched(relayed, desktop);
    ASSERT_NE(watched.backoff, nullptr);

    watched.returning->statusHeard();
    watched.returning->statusHeard();
    testing::spinFor(50ms);
    EXPECT_EQ(desktop->looksStarted(), 0) << "a healthy bus is not looked for";
    EXPECT_FALSE(watched.backoff->isActive());

    ASSERT_TRUE(relayed.cut(relayed.bus));
    ASSERT_TRUE(watched.lookedTimes(1)) << "the cut itself is looked at";
    const std::array<std::chrono::milliseconds, 7> waits = {1s, 2s, 4s, 8s, 16s, 30s, 30s};
    for (std::size_t look = 0; look < waits.size(); ++look) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(watched.backoff->isActive()) << "a failed look waits for the next";
        EXPECT_EQ(watched.backoff->intervalAsDuration(), waits[look]);
        watched.waitEnds();
        ASSERT_TRUE(watched.lookedTimes(look + 2));
    }
    EXPECT_EQ(desktop->looksStarted(), static_cast<int>(waits.size()) + 1);

    auto next = std::make_unique<test::HalfAliveBus>(test::HalfAliveBus::Hello::answered);
    desktop->find(next->path());
    watched.waitEnds();
    ASSERT_TRUE(watched.lookedTimes(waits.size() + 2));
    EXPECT_TRUE(watched.looked.back()) << "the bus was found and handed over";
    EXPECT_FALSE(watched.backoff->isActive()) << "nothing more to wait for";
    ASSERT_TRUE(testing::spinUntil([&] { return !relayed.relay->isCut(); }, kPatience));
    watched.returning->statusHeard();
    testing::spinFor(50ms);
    EXPECT_EQ(desktop->looksStarted(), static_cast<int>(waits.size()) + 2) << "the bus is back: not looked for";

    desktop->find("");
    ASSERT_TRUE(relayed.cut(next));
    ASSERT_TRUE(watched.lookedTimes(waits.size() + 3));
    ASSERT_TRUE(watched.backoff->isActive());
    EXPECT_EQ(watched.backoff->intervalAsDuration(), AccessibilityReturn::kFirstWait) << "a new cut starts the waits afresh";
}

// The desktop's status heard while the bus is cut: it is looked for at once, and the backoff starts
// again from its first wait; heard while a look runs, it starts no second one.
TEST(AccessibilityReturn, AStatusHeardLooksAtOnceButNeverBesideALookThatRuns) {
    Relayed relayed;
    ASSERT_TRUE(relayed.ready());
    const auto desktop = std::make_shared<Desktop>();
    Watched watched(relayed, desktop);
    ASSERT_TRUE(relayed.cut(relayed.bus));
    ASSERT_TRUE(watched.lookedTimes(1));
    for (std::size_t look = 2; look <= 3; ++look) {
        watched.waitEnds();
        ASSERT_TRUE(watched.lookedTimes(look));
    }
    ASSERT_TRUE(watched.backoff->isActive());
    EXPECT_EQ(watched.backoff->intervalAsDuration(), 4s);

    desktop->hold(true);
    watched.returning->statusHeard();
    EXPECT_FALSE(watched.backoff->isActive()) << "the wait is over: a look runs";
    ASSERT_TRUE(testing::spinUntil([&] { return desktop->looksStarted() == 4; }, kPatience));
    for (int heard = 0; heard < 3; ++heard) watched.returning->statusHeard();
    relayed.notice->cut();   // and a cut told again meanwhile
    desktop->hold(false);
    ASSERT_TRUE(watched.lookedTimes(4));
    ASSERT_TRUE(settled(*desktop));
    testing::spinFor(50ms);
    EXPECT_EQ(desktop->looksStarted(), 4) << "one look at a time";
    EXPECT_EQ(watched.looked.size(), 4u);
    ASSERT_TRUE(watched.backoff->isActive());
    EXPECT_EQ(watched.backoff->intervalAsDuration(), AccessibilityReturn::kFirstWait) << "the desktop spoke: waits start afresh";
}

// The return goes (the app quits) while a look still runs on the pool: the look's end finds no
// object, and a cut told afterwards reaches none. Run under AddressSanitizer, any use of the gone
// object is a failure.
TEST(AccessibilityReturn, GoingWhileALookRunsIsSafe) {
    Relayed relayed;
    ASSERT_TRUE(relayed.ready());
    const auto desktop = std::make_shared<Desktop>();
    desktop->hold(true);
    std::optional<Watched> watched(std::in_place, relayed, desktop);
    ASSERT_TRUE(relayed.cut(relayed.bus));
    ASSERT_TRUE(testing::spinUntil([&] { return desktop->looksStarted() == 1; }, kPatience));
    watched.reset();
    desktop->hold(false);
    ASSERT_TRUE(settled(*desktop));
    testing::spinFor(50ms);   // the look's end, posted to this thread, is delivered
    relayed.notice->cut();
    testing::spinFor(50ms);
    EXPECT_EQ(desktop->looksStarted(), 1) << "no one listens any more";
}

}  // namespace accessibility_return_test
}  // namespace
}  // namespace tess
