// The relay in front of a real bus, a bus that goes silent or away after the relay's own Hello,
// and buses that never answer it; its client is a bus client without a bus library.
#include "core/platform/BusRelay.h"

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/SocketWait.h"
#include "core/platform/BusMessage.h"
#include "core/platform/BusReplyReader.h"
#include "core/platform/BusSocket.h"
#include "core/platform/SessionBusProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HalfAliveBus.h"
#include "tests/support/MuteSocket.h"

namespace tess {
namespace {
namespace bus_relay_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far above any honest answer on a busy machine; only a peer that never answers reaches it.
constexpr auto kPatience = 20s;

std::string socketOf(const std::string& address) { return SessionBusProbe::socketOf(address).value_or(""); }

// A body of one string, as a little-endian call carries it.
std::string stringArgument(const std::string& text) {
    std::string body;
    const auto size = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) body += static_cast<char>((size >> (8 * i)) & 0xff);
    return body + text + '\0';
}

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
// calls with the serials 2 to 9, each reply waited for up to a limit.
class RawClient {
public:
    explicit RawClient(const std::string& address)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)), reader_({1, 2, 3, 4, 5, 6, 7, 8, 9}) {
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
            reader_.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
        return true;
    }

    FileDescriptor socket_;
    BusReplyReader reader_;
    bool connected_ = false;
    bool ended_ = false;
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
// (its limit is then longer than the test waits), and at once after that.
TEST(BusRelay, ABusThatGoesSilentOrAwayAfterItsHelloIsCutOff) {
    enum class Bus { silent, awayBeforeTheClient, awayAfterItsHello };
    for (const Bus what : {Bus::silent, Bus::awayBeforeTheClient, Bus::awayAfterItsHello}) {
        SCOPED_TRACE(static_cast<int>(what));
        const auto callLimit = what == Bus::silent ? std::chrono::milliseconds(1500) : 2 * kPatience;
        auto bus = std::make_unique<test::HalfAliveBus>(test::HalfAliveBus::Hello::answered);
        std::atomic<int> cuts = 0;
        const auto relay = BusRelay::open(socketOf(bus->busAddress()), Clock::now() + kPatience, callLimit, [&] { ++cuts; });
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
            EXPECT_LT(Clock::now() - asked, callLimit / 4) << "a bus cut off is not waited for again";
        }
        EXPECT_FALSE(client.closed()) << "the client's connection stays";
        EXPECT_EQ(cuts, 1) << "the cut is told once";
    }
}

// A working bus, and on it a peer that never answers: the client's call to that peer waits its
// longer limit and is answered with an error alone, while the bus, which answers the relay's own
// questions meanwhile, is kept: the next call reaches it, and nothing is cut.
TEST(BusRelay, AWorkingBusIsKeptWhileAPeerOnItDoesNotAnswer) {
    RealBus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-run-session did not start";
    RawClient peer(bus.address);   // connected straight to the bus; it never reads a call
    ASSERT_TRUE(peer.connected());
    const auto peerName = peer.hello();
    ASSERT_TRUE(peerName);
    const auto callLimit = 300ms;
    std::atomic<int> cuts = 0;
    const auto relay = BusRelay::open(socketOf(bus.address), Clock::now() + kPatience, callLimit, [&] { ++cuts; });
    ASSERT_NE(relay, nullptr);
    RawClient client(relay->address());
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.hello(), relay->uniqueName());

    BusMessage toPeer = busCall(2, "GetId");
    toPeer.destination = *peerName;
    const auto asked = Clock::now();
    ASSERT_TRUE(client.call(toPeer));
    const BusMessage* late = client.awaitReply(2);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->errorName, BusRelay::kNoReply);
    EXPECT_GE(Clock::now() - asked, callLimit * BusRelay::kLateCalls) << "a bus that speaks is waited for longer";

    ASSERT_TRUE(client.call(busCall(3, "GetId")));
    const BusMessage* answered = client.awaitReply(3);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->type, BusMessage::Type::methodReturn) << answered->errorName;
    EXPECT_EQ(cuts, 0);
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
