#include "core/foundation/SocketWait.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <thread>

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kSlice{50};
// How often a connect is asked again while the listener's queue is full.
constexpr std::chrono::milliseconds kConnectRetry{20};

}  // namespace

bool waitUntilReady(int fd, short events, Clock::time_point deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kSlice).count()));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) return true;
    }
}

bool sendAllBefore(int fd, std::string_view bytes, Clock::time_point deadline, const std::stop_token& stop) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilReady(fd, POLLOUT, deadline, stop)) return false;
        } else {
            return false;
        }
    }
    return true;
}

int connectLocalBefore(int fd, const sockaddr_un& address, socklen_t length, Clock::time_point deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return ECANCELED;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return 0;
        const int error = errno;
        if (error != EAGAIN) return error;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return EAGAIN;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, kConnectRetry));
    }
}

}  // namespace tess
