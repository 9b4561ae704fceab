#include "core/platform/bus/BusSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "core/foundation/SocketWait.h"

namespace tess {

int BusSocket::connect(int fd, const std::string& path, std::chrono::steady_clock::time_point deadline,
                       const std::stop_token& stop) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return ENAMETOOLONG;
    std::memcpy(address.sun_path, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] == '\0' ? 0 : 1));
    return connectLocalBefore(fd, address, length, deadline, stop);
}

bool BusSocket::nobodyThere(int error) { return error == ENOENT || error == ENOTDIR || error == ECONNREFUSED; }

std::string BusSocket::authentication() {
    // EXTERNAL authentication names our user id, as hex digits of its decimal text.
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string uid = std::to_string(::getuid());
    std::string hex;
    for (const char c : uid) {
        hex += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
        hex += kHex[static_cast<unsigned char>(c) & 0xf];
    }
    return std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
}

}  // namespace tess
