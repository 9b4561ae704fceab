#include "tests/support/StoppedPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tess::test {

StoppedPort::StoppedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (socket_ < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket_);
        throw std::runtime_error("no port");
    }
    port_ = ntohs(address.sin_port);
}

StoppedPort::~StoppedPort() { release(); }

void StoppedPort::release() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

}  // namespace tess::test
