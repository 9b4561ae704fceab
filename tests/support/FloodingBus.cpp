#include "tests/support/FloodingBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/foundation/FileDescriptor.h"
#include "core/platform/bus/BusMessage.h"

namespace tess::test {
namespace {

using FloodClock = std::chrono::steady_clock;

constexpr std::size_t kFloodFixedHeader = 16;
constexpr std::size_t kFloodMaxLine = 1024;
constexpr std::size_t kFloodMaxMessage = 1 << 20;
constexpr int kFloodSignals = 5000;
constexpr auto kFloodQuiet = std::chrono::milliseconds(200);

std::uint32_t floodU32(std::string_view bytes, std::size_t at, bool big) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        value |= byte << (big ? 24 - 8 * i : 8 * i);
    }
    return value;
}

// One whole message's serial and member, read from its header.
struct FloodCall {
    std::uint32_t serial = 0;
    std::string member;
};

std::optional<FloodCall> floodReadCall(std::string_view message) {
    const bool big = message[0] == 'B';
    FloodCall call{floodU32(message, 8, big), {}};
    const std::size_t end = kFloodFixedHeader + floodU32(message, 12, big);
    std::size_t at = kFloodFixedHeader;
    while (at < end) {
        at = (at + 7) / 8 * 8;
        if (at + 4 > end) return std::nullopt;
        const auto code = static_cast<unsigned char>(message[at]);
        const char type = message[at + 2];
        at += 4;
        if (type == 'g') {
            at += 1 + static_cast<unsigned char>(message[at]) + 1;
        } else if (type == 's' || type == 'o' || type == 'u') {
            at = (at + 3) / 4 * 4;
            if (at + 4 > end) return std::nullopt;
            const std::uint32_t value = floodU32(message, at, big);
            at += 4;
            if (type == 'u') continue;
            if (at + value > end) return std::nullopt;
            if (code == BusMessage::kMember) call.member = std::string(message.substr(at, value));
            at += value + 1;
        } else {
            return std::nullopt;
        }
    }
    return call;
}

std::string floodStringBody(const std::string& text) {
    std::string body;
    const auto size = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) body += static_cast<char>((size >> (8 * i)) & 0xff);
    return body + text + '\0';
}

std::string floodStringReply(std::uint32_t call, const std::string& text) {
    BusMessage message;
    message.type = BusMessage::Type::methodReturn;
    message.serial = call + 1000;
    message.replySerial = call;
    message.sender = "org.freedesktop.DBus";
    message.signature = "s";
    message.body = floodStringBody(text);
    return message.encode();
}

void floodSendWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd entry{fd, POLLOUT, 0};
        if (::poll(&entry, 1, 500) <= 0) return;   // a client that stopped reading is dropped
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string floodBytes() {
    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.path = "/org/tess/Flood";
    signal.interface = "org.tess.Flood";
    signal.member = "Flooded";
    signal.sender = "org.freedesktop.DBus";
    std::string bytes;
    for (int i = 0; i < kFloodSignals; ++i) {
        signal.serial = static_cast<std::uint32_t>(2000 + i);
        bytes += signal.encode();
    }
    return bytes;
}

// Reads until `wanted` bytes are in `in`, or the peer goes, or `deadline` (when given) passes.
enum class FloodRead { ready, quiet, gone };
FloodRead floodReadUntil(int fd, std::string& in, std::size_t wanted, std::optional<FloodClock::time_point> deadline,
               const std::atomic<bool>& stopping) {
    char buffer[4096];
    while (in.size() < wanted) {
        if (stopping) return FloodRead::gone;
        int wait = 100;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - FloodClock::now()).count();
            if (left <= 0) return FloodRead::quiet;
            wait = static_cast<int>(std::min<long long>(left, 100));
        }
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, wait) <= 0) continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return FloodRead::gone;
        in.append(buffer, static_cast<std::size_t>(got));
    }
    return FloodRead::ready;
}

}  // namespace

FloodingBus::FloodingBus() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("flooding bus: no pipe");
    thread_ = std::thread([this] { serve(); });
}

FloodingBus::~FloodingBus() {
    stopping_ = true;
    (void)::write(wake_[1], "x", 1);
    thread_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& peer : peers_) peer.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void FloodingBus::serve() {
    for (;;) {
        pollfd watched[2] = {{wake_[0], POLLIN, 0}, {socket_.descriptor(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) continue;
        if (watched[0].revents != 0) return;
        const int fd = ::accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        peers_.emplace_back([this, fd] { converse(fd); });
    }
}

void FloodingBus::converse(int descriptor) {
    const FileDescriptor fd(descriptor);
    const int connection = ++connections_;
    std::string in;
    // The authentication, line by line, until BEGIN.
    for (bool begun = false; !begun;) {
        std::size_t end = in.find('\n');
        while (end == std::string::npos) {
            if (in.size() > kFloodMaxLine || floodReadUntil(fd.get(), in, in.size() + 1, std::nullopt, stopping_) != FloodRead::ready) return;
            end = in.find('\n');
        }
        std::string line = in.substr(0, end + 1);
        in.erase(0, end + 1);
        if (!line.empty() && line.front() == '\0') line.erase(0, 1);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.starts_with("AUTH ")) {
            floodSendWhole(fd.get(), "OK 0123456789abcdef0123456789abcdef\r\n");
        } else if (line == "NEGOTIATE_UNIX_FD") {
            floodSendWhole(fd.get(), "AGREE_UNIX_FD\r\n");
        } else if (line == "BEGIN") {
            begun = true;
        } else {
            floodSendWhole(fd.get(), "ERROR\r\n");
        }
    }
    // Calls: Hello and GetAddress are answered; anything else, or a pause, brings the flood.
    std::optional<FloodClock::time_point> quietUntil;
    for (;;) {
        FloodRead read = floodReadUntil(fd.get(), in, kFloodFixedHeader, quietUntil, stopping_);
        if (read == FloodRead::gone) return;
        if (read == FloodRead::quiet) break;
        const bool big = in[0] == 'B';
        const std::size_t fieldsEnd = kFloodFixedHeader + floodU32(in, 12, big);
        const std::size_t whole = (fieldsEnd + 7) / 8 * 8 + floodU32(in, 4, big);
        if (whole > kFloodMaxMessage) return;
        read = floodReadUntil(fd.get(), in, whole, quietUntil, stopping_);
        if (read == FloodRead::gone) return;
        if (read == FloodRead::quiet) break;
        const auto call = floodReadCall(std::string_view(in).substr(0, whole));
        in.erase(0, whole);
        if (!call) return;
        if (call->member == "Hello") {
            floodSendWhole(fd.get(), floodStringReply(call->serial, ":1." + std::to_string(connection)));
        } else if (call->member == "GetAddress") {
            floodSendWhole(fd.get(), floodStringReply(call->serial, busAddress()));
        } else {
            break;
        }
        quietUntil = FloodClock::now() + kFloodQuiet;
    }
    if (stopping_) return;
    floodSendWhole(fd.get(), floodBytes());
    // A reset, not an orderly close: the client's pending reads fail at once.
    const linger reset{1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ++resets_;
}

}  // namespace tess::test
