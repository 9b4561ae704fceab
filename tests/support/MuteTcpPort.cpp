#include "tests/support/MuteTcpPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tess::test {

namespace {

// Enough for every connection a test makes: none is ever taken off the queue.
constexpr int kTcpBacklog = 64;

}  // namespace

MuteTcpPort::MuteTcpPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, kTcpBacklog) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("mute tcp port: cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

MuteTcpPort::~MuteTcpPort() { ::close(fd_); }

}  // namespace tess::test
