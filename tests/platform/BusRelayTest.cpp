// The relay in front of a real bus, a bus that goes silent or away after the relay's own Hello,
// and buses that never answer it; its client is a bus client without a bus library.
#include "core/platform/bus/BusRelay.h"

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/SocketWait.h"
#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"
#include "core/platform/bus/BusReplyReader.h"
#include "core/platform/bus/BusSocket.h"
#include "core/platform/bus/SessionBusProbe.h"

#include "tests/support/BusWire.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/support/MuteSocket.h"
#include "tests/support/ProcessMemory.h"

namespace tess {
namespace {
namespace bus_relay_test {

using bus_wire::stringArgument;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above any honest answer on a busy machine; only a peer that never answers reaches it.
constexpr auto kPatience = 20s;

std::string socketOf(const std::string& address) { return SessionBusProbe::socketOf(address).value_or(""); }

BusMessage busCall(std::uint32_t serial, const std::string& member) {
    BusMessage call;
    call.serial = serial;
    call.destination = "org.freedesktop.DBus";
    call.path = "/org/freedesktop/DBus";
    call.interface = "org.freedesktop.DBus";
    call.member = member;
    return call;
}

// A client of the relay, as a bus library is: it authenticates, says Hello (serial 1), and makes
// calls with the serials 2 to 19 (or those it is told), each reply waited for up to a limit.
class RawClient {
public:
    explicit RawClient(const std::string& address,
                       std::vector<std::uint32_t> awaited = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)), reader_(std::move(awaited)) {
        const auto deadline = Clock::now() + kPatience;
        connected_ = BusSocket::connect(socket_.get(), socketOf(address), deadline) == 0 &&
                     sendAllBefore(socket_.get(), BusSocket::authentication(), deadline) &&
                     await([this] { return reader_.state() != BusReplyReader::State::authenticating; }, deadline) &&
                     reader_.state() == BusReplyReader::State::talking;
    }

    bool connected() const { return connected_; }

    // The name the Hello's answer gave.
    std::optional<std::string> hello() {
        if (!send("BEGIN\r\n" + busCall(1, "Hello").encode())) return std::nullopt;
        if (!awaitReply(1)) return std::nullopt;
        return reader_.stringReplyTo(1);
    }
    bool send(const std::string& bytes) { return sendAllBefore(socket_.get(), bytes, Clock::now() + kPatience); }
    bool call(const BusMessage& message) { return send(message.encode()); }
    const BusMessage* awaitReply(std::uint32_t serial) {
        await([&] { return reader_.replyTo(serial) != nullptr; }, Clock::now() + kPatience);
        return reader_.replyTo(serial);
    }
    std::optional<std::string> stringReplyTo(std::uint32_t serial) const { return reader_.stringReplyTo(serial); }
    // Every byte the relay sent it.
    std::uint64_t received() const { return received_; }
    // Whether the relay closed the connection.
    bool closed() {
        await([] { return false; }, Clock::now() + 100ms);
        return ended_;
    }

private:
    bool await(const std::function<bool()>& done, Clock::time_point deadline) {
        std::array<char, 4096> buffer{};
        while (!done()) {
            if (ended_ || !waitUntilReady(socket_.get(), POLLIN, deadline)) return ended_;
            const ssize_t n = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                ended_ = true;
                return true;
            }
            received_ += static_cast<std::uint64_t>(n);
            reader_.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
        return true;
    }

    FileDescriptor socket_;
    BusReplyReader reader_;
    bool connected_ = false;
    bool ended_ = false;
    std::uint64_t received_ = 0;
};

// A private session bus of its own.
struct RealBus {
    RealBus() {
        address = session.hear();
        if (!address.empty() && address.back() == '\n') address.pop_back();
    }
    test::ChildProcess session{{"/usr/bin/env", "dbus-run-session", "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; cat >/dev/null"}};
    std::string address;
};

TEST(BusRelay, TheClientTalksToTheBusUnderTheNameTheBusGaveTheRelay) {
    RealBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-run-session did not start";
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, kPatience);
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(relay->address().starts_with("unix:abstract=")) << relay->address();

    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    const auto name = client.hello();
    EXPECT_EQ(name, relay->uniqueName());
    ASSERT_TRUE(name && name->starts_with(":")) << "a unique name of the bus's";
    // The bus itself says who owns that name: the relay's connection, on which the client speaks.
    BusMessage owner = busCall(2, "GetNameOwner");
    owner.signature = "s";
    owner.body = stringArgument(*name);
    ASSERT_TRUE(client.call(owner));
    const BusMessage* reply = client.awaitReply(2);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->type, BusMessage::Type::methodReturn);
    EXPECT_EQ(client.stringReplyTo(2), name);
    ASSERT_TRUE(client.call(busCall(3, "GetId")));
    ASSERT_NE(client.awaitReply(3), nullptr);
    EXPECT_EQ(client.stringReplyTo(3).value_or("").size(), 32u);

    RawClient second(relay->address());
    EXPECT_FALSE(second.connected()) << "the relay takes one client";
}

// The bus answers the relay's Hello and then nothing (it never answers a second message on a
// connection), or it goes away, before the client came or after: the client's Hello is answered by
// the relay all the same (a bus library whose connect fails half-way may end its process), and its
// calls are answered with an error: once the call limit passed, or at once for a bus that is gone
// (its limit is then longer than the test waits), and at once after that. A silent bus is stalled,
// not cut: it may speak again; one that went away is cut, and that is told once.
TEST(BusRelay, ABusThatGoesSilentIsStalledAndOneThatGoesAwayIsCut) {
    enum class Bus { silent, awayBeforeTheClient, awayAfterItsHello };
    for (const Bus what : {Bus::silent, Bus::awayBeforeTheClient, Bus::awayAfterItsHello}) {
        SCOPED_TRACE(static_cast<int>(what));
        const auto callLimit = what == Bus::silent ? std::chrono::milliseconds(1500) : 2 * kPatience;
        auto bus = std::make_unique<test::HalfAliveBus>(test::HalfAliveBus::Hello::answered);
        std::atomic<int> cuts = 0;
        std::atomic<int> closed = 0;
        const auto relay = BusRelay::open(socketOf(bus->busAddress()), Clock::now() + kPatience, callLimit, [&](BusRelay::Cut why) {
            ++cuts;
            if (why == BusRelay::Cut::closed) ++closed;
        });
        ASSERT_NE(relay, nullptr);
        EXPECT_EQ(bus->begun(), 1);
        if (what == Bus::awayBeforeTheClient) bus.reset();
        RawClient client(relay->address());
        ASSERT_TRUE(client.connected());
        EXPECT_EQ(client.hello(), relay->uniqueName());
        if (bus) {
            EXPECT_EQ(bus->begun(), 1) << "only the relay reached the bus";
        }
        if (what == Bus::awayAfterItsHello) bus.reset();

        auto asked = Clock::now();
        ASSERT_TRUE(client.call(busCall(2, "GetId")));
        const BusMessage* first = client.awaitReply(2);
        const auto firstTook = Clock::now() - asked;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->type, BusMessage::Type::error);
        EXPECT_EQ(first->errorName, BusRelay::kNoReply);
        if (what == Bus::silent) {
            EXPECT_GE(firstTook, callLimit) << "the bus had the whole limit";
        }

        asked = Clock::now();
        ASSERT_TRUE(client.call(busCall(3, "GetId")));
        const BusMessage* later = client.awaitReply(3);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->errorName, BusRelay::kNoReply);
        if (what == Bus::silent) {
            // At once: a quarter of the limit is far above an answer from the relay itself on a
            // busy machine, and a quarter of waiting the limit again.
            EXPECT_LT(Clock::now() - asked, callLimit / 4) << "a bus that stalled is not waited for again until it speaks";
        }
        EXPECT_FALSE(client.closed()) << "the client's connection stays";
        EXPECT_EQ(cuts, what == Bus::silent ? 0 : 1) << "a stall is no cut; a cut is told once";
        EXPECT_EQ(closed, cuts) << "and told as a bus that closed";
    }
}

// A working bus, and on it a peer that does not answer: the client's first call to that peer
// waits its longer limit and is answered with an error alone; the next ones at once, however many,
// until the relay's ping of it is answered promptly (a signal from it is no such answer); the
// bus, which answers the relay's own questions meanwhile, is kept: a call to it is answered, and
// nothing is cut.
TEST(BusRelay, APeerThatDoesNotAnswerCostsOneLimitUntilAPingIsAnsweredPromptly) {
    RealBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-run-session did not start";
    std::optional<RawClient> peer(std::in_place, bus.address);   // connected straight to the bus; it never reads a call
    ASSERT_TRUE(peer->connected());
    const auto peerName = peer->hello();
    ASSERT_TRUE(peerName);
    const auto callLimit = 300ms;
    std::atomic<int> cuts = 0;
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, callLimit, [&](BusRelay::Cut) { ++cuts; });
    ASSERT_NE(relay, nullptr);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.hello(), relay->uniqueName());

    std::string errorName;
    const auto callPeer = [&](std::uint32_t serial) {
        BusMessage toPeer = busCall(serial, "GetId");
        toPeer.destination = *peerName;
        const auto asked = Clock::now();
        EXPECT_TRUE(client.call(toPeer));
        const BusMessage* reply = client.awaitReply(serial);
        EXPECT_NE(reply, nullptr);
        errorName = reply != nullptr ? reply->errorName : std::string();
        return Clock::now() - asked;
    };
    EXPECT_GE(callPeer(2), callLimit * BusRelay::kLateCalls) << "a bus that speaks is waited for longer";
    EXPECT_EQ(errorName, BusRelay::kNoReply);
    // However many calls follow, the window the peer costs stays one limit.
    auto more = Clock::duration::zero();
    for (std::uint32_t serial = 3; serial <= 6; ++serial) {
        more += callPeer(serial);
        EXPECT_EQ(errorName, BusRelay::kNoReply);
    }
    EXPECT_LT(more, callLimit) << "a peer that hung is not waited for again";

    ASSERT_TRUE(client.call(busCall(7, "GetId")));
    const BusMessage* answered = client.awaitReply(7);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->type, BusMessage::Type::methodReturn) << answered->errorName;

    // The peer speaks (a signal to the client): it lives, but says nothing of how soon it answers.
    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.serial = 2;
    signal.path = "/org/tessarin/Test";
    signal.interface = "org.tessarin.Test";
    signal.member = "Back";
    signal.destination = relay->uniqueName();
    ASSERT_TRUE(peer->call(signal));
    // Once the bus answered the peer's next call, it has passed the signal on; the client's next
    // answer from the bus comes after it.
    ASSERT_TRUE(peer->call(busCall(3, "GetId")));
    ASSERT_NE(peer->awaitReply(3), nullptr);
    ASSERT_TRUE(client.call(busCall(8, "GetId")));
    ASSERT_NE(client.awaitReply(8), nullptr);
    EXPECT_LT(callPeer(9), callLimit) << "a peer that only signals is not waited for again";
    EXPECT_EQ(errorName, BusRelay::kNoReply);

    // The peer leaves: the bus itself answers the relay's next ping of it at once (no one owns
    // that name), so calls to it go again, and the bus answers them.
    peer.reset();
    const auto deadline = Clock::now() + kPatience;
    std::uint32_t serial = 10;
    while (errorName == BusRelay::kNoReply && serial < 20 && Clock::now() < deadline) {
        std::this_thread::sleep_for(callLimit);
        callPeer(serial++);
    }
    EXPECT_EQ(errorName, "org.freedesktop.DBus.Error.ServiceUnknown") << "a prompt answer to a ping brought it back";
    EXPECT_EQ(cuts, 0);
}

// The bus daemon stopped, as a busy or swapped-out bus is, while the client calls and sends: its
// calls end with an error (the first at the call limit, the next at once), nothing is cut, and once
// the bus goes on what was sent meanwhile reaches it and calls are answered again.
TEST(BusRelay, AStoppedBusIsStalledNotCutAndGoesOnOnceItAnswers) {
    test::ChildProcess daemon{{"/usr/bin/env", "dbus-daemon", "--session", "--nofork", "--print-address"}};
    std::string address = daemon.hear();
    if (!address.empty() && address.back() == '\n') address.pop_back();
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    const auto callLimit = 300ms;
    std::atomic<int> cuts = 0;
    const auto relay = BusRelay::open(socketOf(address), Clock::now() + kPatience, callLimit, [&](BusRelay::Cut) { ++cuts; });
    ASSERT_NE(relay, nullptr);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.hello(), relay->uniqueName());

    ASSERT_TRUE(daemon.signal(SIGSTOP));
    auto asked = Clock::now();
    ASSERT_TRUE(client.call(busCall(2, "GetId")));
    const BusMessage* first = client.awaitReply(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->errorName, BusRelay::kNoReply);
    EXPECT_GE(Clock::now() - asked, callLimit);
    // Sent while the bus is stopped, wanting no answer: it reaches the bus once it goes on.
    BusMessage request = busCall(3, "RequestName");
    request.flags = 0x1;   // no reply expected
    request.signature = "su";
    request.body = stringArgument("org.tessarin.Typed");
    request.body.resize(24, '\0');            // the flags start at the next multiple of 4
    request.body += std::string(4, '\0');     // no flags
    ASSERT_TRUE(client.call(request));
    asked = Clock::now();
    ASSERT_TRUE(client.call(busCall(4, "GetId")));
    const BusMessage* next = client.awaitReply(4);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->errorName, BusRelay::kNoReply);
    EXPECT_LT(Clock::now() - asked, callLimit) << "a stalled bus is not waited for again until it speaks";
    std::this_thread::sleep_for(3 * callLimit * BusRelay::kLateCalls);   // longer than any limit
    ASSERT_TRUE(daemon.signal(SIGCONT));

    // Asked until it answers: the first call after the stop may still find the relay waiting to hear.
    BusMessage owner = busCall(5, "GetNameOwner");
    owner.signature = "s";
    owner.body = stringArgument("org.tessarin.Typed");
    std::optional<std::string> owned;
    for (std::uint32_t serial = 5; serial <= 9 && !owned; ++serial) {
        owner.serial = serial;
        ASSERT_TRUE(client.call(owner));
        const BusMessage* reply = client.awaitReply(serial);
        ASSERT_NE(reply, nullptr);
        if (reply->type == BusMessage::Type::methodReturn) owned = client.stringReplyTo(serial);
        if (!owned) std::this_thread::sleep_for(callLimit);
    }
    EXPECT_EQ(owned, relay->uniqueName()) << "what was sent during the stop reached the bus";
    EXPECT_EQ(cuts, 0) << "a stopped bus is not cut";
    daemon.signal(SIGTERM);
}

// A call of several megabytes (a long text set through a screen reader) passes to the bus and
// its answer comes back: the relay's limit is the protocol's.
TEST(BusRelay, AFiveMegabyteCallPasses) {
    RealBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-run-session did not start";
    std::atomic<int> cuts = 0;
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, kPatience, [&](BusRelay::Cut) { ++cuts; });
    ASSERT_NE(relay, nullptr);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.hello(), relay->uniqueName());
    BusMessage big = busCall(2, "NameHasOwner");
    big.signature = "s";
    big.body = stringArgument("org.tessarin." + std::string(5 * 1024 * 1024, 'a'));
    ASSERT_TRUE(client.call(big));
    const BusMessage* reply = client.awaitReply(2);
    ASSERT_NE(reply, nullptr);
    EXPECT_NE(reply->errorName, BusRelay::kNoReply) << "the bus itself answered";
    ASSERT_TRUE(client.call(busCall(3, "GetId")));
    const BusMessage* after = client.awaitReply(3);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->type, BusMessage::Type::methodReturn) << after->errorName;
    EXPECT_EQ(cuts, 0);
}

// Large messages both ways, one after another, as a screen reader reads a long text: once they
// passed, what the relay kept for them is given back, in its queues and on the heap (bytes
// allocated, not what the allocator keeps resident).
TEST(BusRelay, MemoryKeptForLargeMessagesIsGivenBackOnceTheyPassed) {
    constexpr std::uint32_t kMessages = 40;
    constexpr std::size_t kLarge = 3 * 1024 * 1024;
    constexpr std::size_t kMostReserved = 1024 * 1024;
    // Wide of what the relay holds for small calls, under what one large message takes.
    constexpr std::uint64_t kMostHeapGrowth = 2 * 1024 * 1024;
    RealBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-run-session did not start";
    std::atomic<int> cuts = 0;
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, kPatience, [&](BusRelay::Cut) { ++cuts; });
    ASSERT_NE(relay, nullptr);
    std::vector<std::uint32_t> awaited;
    for (std::uint32_t serial = 1; serial <= kMessages + 2; ++serial) awaited.push_back(serial);
    RawClient client(relay->address(), awaited);
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.hello(), relay->uniqueName());
    const std::uint64_t heapBefore = test::heapInUseBytes();

    {
        // Each to the client itself through the bus: up through the relay and back down. The
        // bus's answer to the call after it comes once the signal came whole.
        BusMessage large;
        large.type = BusMessage::Type::signal;
        large.path = "/org/tessarin/Test";
        large.interface = "org.tessarin.Test";
        large.member = "Text";
        large.destination = relay->uniqueName();
        large.signature = "s";
        large.body = stringArgument(std::string(kLarge, 'a'));
        for (std::uint32_t serial = 2; serial < kMessages + 2; ++serial) {
            SCOPED_TRACE(serial);
            large.serial = 1000 + serial;
            ASSERT_TRUE(client.call(large));
            ASSERT_TRUE(client.call(busCall(serial, "GetId")));
            const BusMessage* reply = client.awaitReply(serial);
            ASSERT_NE(reply, nullptr);
            ASSERT_EQ(reply->type, BusMessage::Type::methodReturn) << reply->errorName;
        }
        EXPECT_GE(client.received(), kMessages * kLarge) << "every large message came back down";
    }   // the test's own copy goes
    // A turn of the relay after the last large one.
    ASSERT_TRUE(client.call(busCall(kMessages + 2, "GetId")));
    ASSERT_NE(client.awaitReply(kMessages + 2), nullptr);

    EXPECT_LT(relay->reservedBytes(), kMostReserved) << "the queues gave their memory back";
    const std::uint64_t heapAfter = test::heapInUseBytes();
    EXPECT_LT(heapAfter, heapBefore + kMostHeapGrowth) << "heap in use before: " << heapBefore << ", after: " << heapAfter;
    EXPECT_EQ(cuts, 0);
}

// A bus daemon of its own, on a fresh socket; its address, or empty when it did not start.
struct Daemon {
    Daemon() {
        address = process.hear();
        if (!address.empty() && address.back() == '\n') address.pop_back();
    }
    ~Daemon() { process.signal(SIGTERM); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    test::ChildProcess process{{"/usr/bin/env", "dbus-daemon", "--session", "--nofork", "--print-address"}};
    std::string address;
};

std::string twoArguments(const std::string& text, std::uint32_t number) {
    std::string body = stringArgument(text);
    while (body.size() % 4 != 0) body += '\0';
    for (int i = 0; i < 4; ++i) body += static_cast<char>((number >> (8 * i)) & 0xff);
    return body;
}

BusMessage nameOwnerCall(std::uint32_t serial, const std::string& name) {
    BusMessage call = busCall(serial, "GetNameOwner");
    call.signature = "s";
    call.body = stringArgument(name);
    return call;
}

// A bus that closes is cut once; a bus given afterwards takes its place without the client
// knowing: the client keeps the name it was told, in what it sends and what it gets (headers and
// bodies), and what it asked of the first bus (a name of its own here) is asked of the new one.
TEST(BusRelay, ABusThatClosedIsReplacedByANewOneUnderTheClientsName) {
    constexpr const char* kOwnName = "org.example.RelayedClient";
    auto first = std::make_unique<Daemon>();
    ASSERT_FALSE(first->address.empty()) << "dbus-daemon did not start";
    std::atomic<int> cuts = 0;
    std::atomic<int> backs = 0;
    const auto relay = BusRelay::open(
        socketOf(first->address), Clock::now() + kPatience, kPatience, [&](BusRelay::Cut) { ++cuts; }, [&] { ++backs; });
    ASSERT_NE(relay, nullptr);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    const auto name = client.hello();
    ASSERT_TRUE(name.has_value());
    BusMessage request = busCall(2, "RequestName");
    request.signature = "su";
    request.body = twoArguments(kOwnName, 0);
    ASSERT_TRUE(client.call(request));
    ASSERT_NE(client.awaitReply(2), nullptr);
    EXPECT_FALSE(relay->reconnect(socketOf(first->address), Clock::now() + kPatience)) << "a bus that was not cut stays";

    first.reset();
    const auto until = Clock::now() + kPatience;
    while (cuts == 0 && Clock::now() < until) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(cuts, 1);
    EXPECT_TRUE(relay->isCut());
    ASSERT_TRUE(client.call(busCall(3, "GetId")));
    ASSERT_NE(client.awaitReply(3), nullptr);
    EXPECT_EQ(client.awaitReply(3)->errorName, BusRelay::kNoReply) << "nothing to wait for while no bus is there";

    // Another peer is first on the new bus, and gets the name the client was told.
    Daemon second;
    ASSERT_FALSE(second.address.empty()) << "dbus-daemon did not start";
    RawClient other(second.address);
    ASSERT_TRUE(other.connected());
    ASSERT_EQ(other.hello(), name) << "a new bus names its connections afresh";
    ASSERT_TRUE(relay->reconnect(socketOf(second.address), Clock::now() + kPatience));
    const auto back = Clock::now() + kPatience;
    while (backs == 0 && Clock::now() < back) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(relay->isCut());

    // The name it asked for is its own again, and its own name in a call and a reply is the old one.
    ASSERT_TRUE(client.call(nameOwnerCall(4, kOwnName)));
    ASSERT_NE(client.awaitReply(4), nullptr);
    EXPECT_EQ(client.stringReplyTo(4), name) << "the name asked of the first bus, owned on the second under the client's name";
    ASSERT_TRUE(client.call(nameOwnerCall(5, *name)));
    ASSERT_NE(client.awaitReply(5), nullptr);
    EXPECT_EQ(client.stringReplyTo(5), name);
    EXPECT_EQ(cuts, 1);

    // To everyone else on the new bus, the relay's connection is under the name that bus gave it.
    ASSERT_TRUE(other.call(nameOwnerCall(2, kOwnName)));
    ASSERT_NE(other.awaitReply(2), nullptr);
    const auto owner = other.stringReplyTo(2);
    ASSERT_TRUE(owner.has_value());
    EXPECT_NE(owner, name);
    ASSERT_TRUE(other.call(nameOwnerCall(3, *owner)));
    ASSERT_NE(other.awaitReply(3), nullptr);
    EXPECT_EQ(other.stringReplyTo(3), owner);
}

// A relay begun without a bus (one that did not answer at the start): the client's Hello is
// answered at once under the stand-in, its calls end at once (a relay that waited for them would
// answer only after the client's patience), and once a bus is given what it asked (a name of its
// own) is asked of that bus, and the bus's name for it is written as the stand-in both ways.
TEST(BusRelay, ARelayBegunWithoutABusAnswersAtOnceAndTakesTheFirstBusUnderTheStandIn) {
    constexpr const char* kOwnName = "org.example.RelayedClient";
    std::atomic<int> cuts = 0;
    std::atomic<int> backs = 0;
    const auto relay = BusRelay::withoutBus(kPatience * 2, [&](BusRelay::Cut) { ++cuts; }, [&] { ++backs; });
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(relay->isCut()) << "nothing to wait for until a bus is given";
    EXPECT_EQ(relay->uniqueName(), BusRelay::kStandInName);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    const auto name = client.hello();
    ASSERT_EQ(name, BusRelay::kStandInName) << "the Hello is answered by the relay alone";
    BusMessage request = busCall(2, "RequestName");
    request.signature = "su";
    request.body = twoArguments(kOwnName, 0);
    ASSERT_TRUE(client.call(request));
    ASSERT_TRUE(client.call(busCall(3, "GetId")));
    for (const std::uint32_t serial : {2u, 3u}) {
        const BusMessage* refused = client.awaitReply(serial);
        ASSERT_NE(refused, nullptr) << "call " << serial << " was held";
        EXPECT_EQ(refused->errorName, BusRelay::kNoReply);
    }

    Daemon bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    RawClient other(bus.address);
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.hello().has_value());
    ASSERT_TRUE(relay->reconnect(socketOf(bus.address), Clock::now() + kPatience));
    const auto back = Clock::now() + kPatience;
    while (backs == 0 && Clock::now() < back) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(relay->isCut());
    EXPECT_FALSE(relay->reconnect(socketOf(bus.address), Clock::now() + kPatience)) << "a bus that answers stays";

    // The name asked for before there was a bus is the client's on this one, under the stand-in.
    ASSERT_TRUE(client.call(nameOwnerCall(4, kOwnName)));
    ASSERT_NE(client.awaitReply(4), nullptr);
    EXPECT_EQ(client.stringReplyTo(4), name);
    ASSERT_TRUE(client.call(nameOwnerCall(5, *name)));
    ASSERT_NE(client.awaitReply(5), nullptr);
    EXPECT_EQ(client.stringReplyTo(5), name) << "the stand-in, in a call and its reply, is the relay's connection";
    // To everyone else on the bus, the relay's connection is under the name the bus gave it.
    ASSERT_TRUE(other.call(nameOwnerCall(2, kOwnName)));
    ASSERT_NE(other.awaitReply(2), nullptr);
    const auto owner = other.stringReplyTo(2);
    ASSERT_TRUE(owner.has_value());
    EXPECT_TRUE(owner->starts_with(":1.")) << *owner;
    EXPECT_EQ(cuts, 0) << "a bus that was never there is not said to be cut";
}

// A stand-in for the desktop's registry on a bus of its own: it owns the registry's name while it
// lives, answers every call that wants an answer, and counts the Embed calls it got.
class StandInRegistry {
public:
    explicit StandInRegistry(const std::string& address) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        const auto deadline = Clock::now() + kPatience;
        if (BusSocket::connect(socket_.get(), socketOf(address), deadline) != 0 ||
            !sendAllBefore(socket_.get(), BusSocket::authentication(), deadline)) {
            return;
        }
        std::string line;
        std::array<char, 1> byte{};
        while (!line.ends_with("\r\n") && waitUntilReady(socket_.get(), POLLIN, deadline)) {
            if (::recv(socket_.get(), byte.data(), 1, 0) == 1) line += byte[0];
        }
        BusMessage request = busCall(2, "RequestName");
        request.signature = "su";
        request.body = twoArguments("org.a11y.atspi.Registry", 0);
        if (!line.starts_with("OK ") || !sendAllBefore(socket_.get(), "BEGIN\r\n" + busCall(1, "Hello").encode() + request.encode(), deadline)) {
            return;
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
        const auto until = Clock::now() + kPatience;
        while (!owns_ && Clock::now() < until) std::this_thread::sleep_for(5ms);
    }

    bool owns() const { return owns_; }
    int embeds() const { return embeds_; }

private:
    void serve(const std::stop_token& stop) {
        BusMessageStream stream;
        std::array<char, 4096> buffer{};
        std::uint32_t serial = 10;
        while (!stop.stop_requested()) {
            if (!waitUntilReady(socket_.get(), POLLIN, Clock::now() + 50ms, stop)) continue;
            const ssize_t n = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                return;
            }
            stream.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            while (auto message = stream.next()) {
                const BusMessage& header = message->header;
                if (header.member == "NameAcquired" &&
                    BusHeader::stringBody(std::string_view(message->bytes).substr(message->bodyAt), message->bigEndian) ==
                        "org.a11y.atspi.Registry") {
                    owns_ = true;
                }
                if (header.type != BusMessage::Type::methodCall) continue;
                if (header.member == "Embed") ++embeds_;
                if ((header.flags & 0x1) != 0) continue;
                BusMessage reply;
                reply.type = BusMessage::Type::methodReturn;
                reply.serial = ++serial;
                reply.replySerial = header.serial;
                reply.destination = header.sender;
                sendAllBefore(socket_.get(), reply.encode(), Clock::now() + kPatience, stop);
            }
        }
    }

    FileDescriptor socket_;
    std::atomic<bool> owns_ = false;
    std::atomic<int> embeds_ = 0;
    std::jthread thread_;   // last: stopped before the socket closes
};

// The app's registration with the registry, as Qt's bridge makes it: its own name and its root.
BusMessage embedCall(std::uint32_t serial, const std::string& name) {
    BusMessage call;
    call.serial = serial;
    call.destination = "org.a11y.atspi.Registry";
    call.path = "/org/a11y/atspi/accessible/root";
    call.interface = "org.a11y.atspi.Socket";
    call.member = "Embed";
    call.signature = "(so)";
    call.body = stringArgument(name);
    while (call.body.size() % 4 != 0) call.body += '\0';
    call.body += stringArgument("/org/a11y/atspi/accessible/root");
    return call;
}

// A registry started again knows nothing of the app: each new owner of the registry's name after
// the app embedded gets its Embed again, once; one before that gets nothing.
TEST(BusRelay, EachNewRegistryAfterTheAppEmbeddedIsEmbeddedOnce) {
    Daemon bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, kPatience);
    ASSERT_NE(relay, nullptr);
    std::uint32_t serial = 1;
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    const auto name = client.hello();
    ASSERT_TRUE(name.has_value());
    // Two calls to the registry answered: the relay has read what the bus said before the first,
    // and what it then sent the registry came before the second.
    const auto settled = [&] {
        for (int i = 0; i < 2; ++i) {
            BusMessage ping;
            ping.serial = ++serial;
            ping.destination = "org.a11y.atspi.Registry";
            ping.path = "/";
            ping.interface = "org.freedesktop.DBus.Peer";
            ping.member = "Ping";
            if (!client.call(ping) || !client.awaitReply(serial) || client.awaitReply(serial)->type != BusMessage::Type::methodReturn) {
                return false;
            }
        }
        return true;
    };

    auto registry = std::make_unique<StandInRegistry>(bus.address);
    ASSERT_TRUE(registry->owns());
    registry.reset();
    registry = std::make_unique<StandInRegistry>(bus.address);
    ASSERT_TRUE(registry->owns());
    ASSERT_TRUE(settled());
    EXPECT_EQ(registry->embeds(), 0) << "the app had not embedded";

    ASSERT_TRUE(client.call(embedCall(++serial, *name)));
    ASSERT_NE(client.awaitReply(serial), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(registry->embeds(), 1) << "the app's own";

    for (int owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        registry.reset();
        registry = std::make_unique<StandInRegistry>(bus.address);
        ASSERT_TRUE(registry->owns());
        ASSERT_TRUE(settled());
        EXPECT_EQ(registry->embeds(), 1) << "the new registry got the app's Embed once";
    }
}

TEST(BusRelay, ABusThatDoesNotAnswerItsHelloIsNotRelayed) {
    test::MuteSocket mute;
    test::HalfAliveBus unanswered(test::HalfAliveBus::Hello::unanswered);
    test::HalfAliveBus cutShort(test::HalfAliveBus::Hello::cutShort);
    const struct {
        const char* name;
        std::string address;
    } table[] = {
        {"never speaks", mute.busAddress()},
        {"authenticates, never answers Hello", unanswered.busAddress()},
        {"answers Hello with a header alone", cutShort.busAddress()},
        {"no socket there", "unix:path=/nonexistent-tess/bus"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BusRelay::open(socketOf(row.address), Clock::now() + 300ms, kPatience), nullptr);
    }
}

}  // namespace bus_relay_test
}  // namespace
}  // namespace tess
