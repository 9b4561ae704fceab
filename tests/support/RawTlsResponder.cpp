#include "tests/support/RawTlsResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace tess::test {
namespace {

std::size_t contentLength(const std::string& head) {
    std::string lower;
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return static_cast<std::size_t>(std::stoull(head.substr(at + 17)));
}

}  // namespace

RawTlsResponder::RawTlsResponder(std::string reply, const TestChain& chain) : reply_(std::move(reply)) {
    context_.reset(SSL_CTX_new(TLS_server_method()));
    if (!context_ || SSL_CTX_use_certificate_chain_file(context_.get(), chain.chainFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_.get(), chain.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("raw responder: TLS set-up failed");
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("raw responder: no port");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawTlsResponder::~RawTlsResponder() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void RawTlsResponder::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context_.get()), &SSL_free);
        SSL_set_fd(ssl.get(), connection);
        if (SSL_accept(ssl.get()) == 1) {
            std::string request;
            char buffer[4096];
            // Read the head and the whole body, so the reply never races the upload.
            std::size_t wanted = std::string::npos;
            while (wanted == std::string::npos || request.size() < wanted) {
                int got = SSL_read(ssl.get(), buffer, sizeof(buffer));
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
                auto headEnd = request.find("\r\n\r\n");
                if (wanted == std::string::npos && headEnd != std::string::npos) {
                    wanted = headEnd + 4 + contentLength(request.substr(0, headEnd));
                }
            }
            SSL_write(ssl.get(), reply_.data(), static_cast<int>(reply_.size()));
            SSL_shutdown(ssl.get());
        }
        ::close(connection);
    }
}

}  // namespace tess::test
