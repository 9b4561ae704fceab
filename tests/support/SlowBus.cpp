#include "tests/support/SlowBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

#include "core/foundation/FileDescriptor.h"

namespace tess::test {
namespace {

using SlowClock = std::chrono::steady_clock;

int slowConnectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path)) return fd;
    std::memcpy(address.sun_path, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] == '\0' ? 0 : 1));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool slowSendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

SlowBus::SlowBus(std::string socketPath, std::chrono::milliseconds delay) : upstream_(std::move(socketPath)), delay_(delay) {
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("slow bus: no pipe");
    thread_ = std::thread([this] { serve(); });
}

SlowBus::~SlowBus() {
    ::close(wake_[1]);   // every thread sees the pipe end
    thread_.join();
    for (std::thread& relay : relays_) relay.join();
    ::close(wake_[0]);
}

void SlowBus::serve() {
    for (;;) {
        std::array<pollfd, 2> watched{{{wake_[0], POLLIN, 0}, {socket_.descriptor(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents != 0) return;
        const int client = ::accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        relays_.emplace_back([this, client] { relay(client); });
    }
}

void SlowBus::relay(int clientFd) {
    const FileDescriptor client(clientFd);
    const FileDescriptor bus(slowConnectTo(upstream_));
    if (bus.get() < 0) return;
    std::deque<std::pair<SlowClock::time_point, std::string>> held;   // from the bus, until when
    std::array<char, 65536> buffer{};
    for (;;) {
        int timeout = -1;
        if (!held.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(held.front().first - SlowClock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        std::array<pollfd, 3> watched{{{wake_[0], POLLIN, 0}, {client.get(), POLLIN, 0}, {bus.get(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), timeout) < 0) continue;
        if (watched[0].revents != 0) return;
        while (!held.empty() && held.front().first <= SlowClock::now()) {
            if (!slowSendAll(client.get(), held.front().second)) return;
            held.pop_front();
        }
        if (watched[1].revents != 0) {
            const ssize_t n = ::recv(client.get(), buffer.data(), buffer.size(), 0);
            if (n <= 0 || !slowSendAll(bus.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return;
        }
        if (watched[2].revents != 0) {
            const ssize_t n = ::recv(bus.get(), buffer.data(), buffer.size(), 0);
            if (n <= 0) return;
            held.emplace_back(SlowClock::now() + delay_, std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
}

}  // namespace tess::test
