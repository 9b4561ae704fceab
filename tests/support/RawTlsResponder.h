#pragma once
// A TLS peer on loopback that answers every request with fixed raw bytes: for replies that are
// not HTTP at all.

#include "tests/support/TestPki.h"

#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace tess::test {

class RawTlsResponder {
public:
    explicit RawTlsResponder(std::string reply, const TestChain& chain = TestPki::shared().rsa());
    ~RawTlsResponder();
    RawTlsResponder(const RawTlsResponder&) = delete;
    RawTlsResponder& operator=(const RawTlsResponder&) = delete;

    std::string origin() const { return "https://localhost:" + std::to_string(port_); }

private:
    void serve();

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_{nullptr, &SSL_CTX_free};
    std::thread thread_;
};

}  // namespace tess::test
