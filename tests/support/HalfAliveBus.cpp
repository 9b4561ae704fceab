#include "tests/support/HalfAliveBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/bus/BusMessage.h"

namespace tess::test {

namespace {

// A line longer than this is no authentication: the connection is dropped.
constexpr std::size_t kMaxLine = 1024;
// A message's fixed header: byte order, type, flags, version, body size, serial, fields' size.
constexpr std::size_t kFixedHeader = 16;

struct Peer {
    std::string line;
    bool begun = false;
    std::string first;   // the first message's fixed header, as it comes
    bool called = false;
};

void reply(int fd, std::string_view text) {
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// Answers one authentication line as a bus does.
void answer(int fd, std::string_view line, Peer& peer) {
    if (line.substr(0, 5) == "AUTH ") {
        reply(fd, "OK 0123456789abcdef0123456789abcdef\r\n");
    } else if (line == "NEGOTIATE_UNIX_FD") {
        reply(fd, "AGREE_UNIX_FD\r\n");
    } else if (line == "BEGIN") {
        peer.begun = true;
    } else {
        reply(fd, "ERROR\r\n");
    }
}

// Takes bytes from a peer: authentication lines until BEGIN, then the first message's fixed header.
// False when a line runs past any a client sends: the peer is dropped.
bool take(int fd, std::string_view bytes, Peer& peer) {
    while (!bytes.empty() && !peer.begun) {
        const std::size_t end = bytes.find('\n');
        peer.line.append(bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (peer.line.size() > kMaxLine) return false;
        if (end == std::string_view::npos) break;
        std::string line = std::exchange(peer.line, {});
        // The client's first byte is a NUL; each line ends in CR LF.
        if (!line.empty() && line.front() == '\0') line.erase(0, 1);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        answer(fd, line, peer);
    }
    if (peer.begun && peer.first.size() < kFixedHeader) peer.first.append(bytes.substr(0, kFixedHeader - peer.first.size()));
    return true;
}

// The serial of a message from its fixed header.
std::uint32_t serialOf(std::string_view header) {
    std::uint32_t serial = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(header[8 + i]));
        serial |= byte << (header[0] == 'B' ? 24 - 8 * i : 8 * i);
    }
    return serial;
}

// The bus's reply to Hello: the unique name it gives the connection.
BusMessage helloReply(std::uint32_t call, int connection) {
    const std::string name = ":1." + std::to_string(connection);
    BusMessage message;
    message.type = BusMessage::Type::methodReturn;
    message.serial = 1;
    message.replySerial = call;
    message.destination = name;
    message.sender = "org.freedesktop.DBus";
    message.signature = "s";
    const auto size = static_cast<std::uint32_t>(name.size());
    for (int i = 0; i < 4; ++i) message.body += static_cast<char>((size >> (8 * i)) & 0xff);
    message.body += name + '\0';
    return message;
}

}  // namespace

HalfAliveBus::HalfAliveBus(Hello hello, bool held, int wholeAnswers) : hello_(hello), wholeAnswers_(wholeAnswers), held_(held) {
    // One connection fits in a queue of none; the next is refused until one is taken.
    if (held && ::listen(socket_.descriptor(), 0) != 0) throw std::runtime_error("half-alive bus: cannot narrow its queue");
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("half-alive bus: no pipe");
    thread_ = std::thread([this] { serve(); });
}

HalfAliveBus::~HalfAliveBus() {
    (void)::write(wake_[1], "x", 1);
    thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void HalfAliveBus::release() {
    held_ = false;
    (void)::write(wake_[1], "r", 1);
}

void HalfAliveBus::serve() {
    std::map<int, Peer> peers;
    char buffer[4096];
    for (;;) {
        std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {held_ ? -1 : socket_.descriptor(), POLLIN, 0}};
        for (const auto& entry : peers) watched.push_back({entry.first, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents != 0) {
            char signal = 0;
            if (::read(wake_[0], &signal, 1) != 1 || signal != 'r') break;
        }
        if (watched[1].revents & POLLIN) {
            const int fd = ::accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) peers.emplace(fd, Peer{});
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            const int fd = watched[i].fd;
            Peer& peer = peers[fd];
            const bool wasBegun = peer.begun;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !take(fd, std::string_view(buffer, static_cast<std::size_t>(n)), peer)) {
                ::close(fd);
                peers.erase(fd);
                continue;
            }
            if (peer.begun && !wasBegun) ++begun_;
            if (peer.first.size() == kFixedHeader && !peer.called) {
                peer.called = true;
                const bool answers = hello_ == Hello::cutShort || (hello_ == Hello::answered && answered_ < wholeAnswers_);
                if (!answers) continue;
                const int connection = ++answered_;
                const BusMessage message = helloReply(serialOf(peer.first), connection);
                std::string bytes = message.encode();
                if (hello_ == Hello::cutShort) bytes.resize(bytes.size() - message.body.size());   // the header alone
                reply(fd, bytes);
            }
        }
    }
    for (const auto& entry : peers) ::close(entry.first);
}

}  // namespace tess::test
