#include "tests/support/ConnectProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace tess::test {
namespace {

constexpr int kPollMs = 50;   // how often a waiting thread looks whether the proxy is stopping

int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("connect proxy: no port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connectToLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

ConnectProxy::ConnectProxy() {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

ConnectProxy::~ConnectProxy() {
    stopping_ = true;
    thread_.join();
    for (auto& relay : relays_) relay.join();
    ::close(listener_);
}

std::vector<std::string> ConnectProxy::tunnels() const {
    std::lock_guard lock(mutex_);
    return tunnels_;
}

void ConnectProxy::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        relays_.emplace_back([this, client] { tunnel(client); });
    }
}

void ConnectProxy::tunnel(int client) {
    // The request head: "CONNECT host:port HTTP/1.1", headers, an empty line.
    std::string head;
    std::array<char, 4096> buffer{};
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        head.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const auto firstSpace = head.find(' ');
    const auto secondSpace = head.find(' ', firstSpace + 1);
    if (head.rfind("CONNECT ", 0) != 0 || secondSpace == std::string::npos) {
        const std::string refusal = "HTTP/1.1 405 Method Not Allowed\r\n\r\n";
        sendAll(client, refusal.data(), refusal.size());
        ::close(client);
        return;
    }
    const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    {
        std::lock_guard lock(mutex_);
        tunnels_.push_back(target);
    }
    const auto colon = target.rfind(':');
    const int server = colon == std::string::npos ? -1 : connectToLoopback(std::stoi(target.substr(colon + 1)));
    if (server < 0) {
        const std::string refusal = "HTTP/1.1 502 Bad Gateway\r\n\r\n";
        sendAll(client, refusal.data(), refusal.size());
        ::close(client);
        return;
    }
    const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
    bool open = sendAll(client, established.data(), established.size());
    // Anything the client sent after the head belongs to the tunnel.
    const std::string early = head.substr(head.find("\r\n\r\n") + 4);
    if (open && !early.empty()) open = sendAll(server, early.data(), early.size());
    while (open && !stopping_) {
        std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
        if (::poll(ends.data(), ends.size(), kPollMs) <= 0) continue;
        for (std::size_t i = 0; i < ends.size() && open; ++i) {
            if (ends[i].revents == 0) continue;
            const ssize_t got = ::recv(ends[i].fd, buffer.data(), buffer.size(), 0);
            open = got > 0 && sendAll(ends[1 - i].fd, buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace tess::test
