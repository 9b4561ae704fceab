#pragma once
// A TLS service on loopback that answers as each test scripts it and records every request.

#include "tests/support/RecordedRequest.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/TestPki.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace tess::test {

class TestService {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    // Serves with the given chain (leaf for "localhost") on 127.0.0.1 and an ephemeral port, or on
    // `port` (a service that comes back where a client last found none).
    explicit TestService(const TestChain& chain = TestPki::shared().rsa(), int port = 0);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    int port() const { return port_; }
    std::string origin() const;   // "https://localhost:<port>"

    // Answers `method` on `target` (the exact target as sent, or the decoded path) with `reply`
    // every time. Unscripted requests get 404 {"error":"Not scripted"}.
    void reply(const std::string& method, const std::string& target, ScriptedReply reply);
    void handle(const std::string& method, const std::string& target, Handler handler);
    // Answers every request that no scripted target matches (paths that carry tokens).
    void handleOthers(Handler handler);

    // Bodies beyond this many bytes are only counted and digested (default 8 MiB).
    void setKeepLimit(std::size_t bytes);

    std::vector<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;   // fails the test when nothing was received
    void clearRequests();
    // Waits until at least `count` requests were recorded (read to their end or aborted); false
    // when `within` passed first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds within) const;

private:
    void serve(const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader* reader);
    RecordedRequest record(const httplib::Request& request, const httplib::ContentReader* reader);
    void answer(const ScriptedReply& reply, httplib::Response& response);
    bool waitWhileRunning(std::chrono::milliseconds duration);   // false when the service stops

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    mutable std::condition_variable recorded_;
    bool stopped_ = false;
    std::size_t keepLimit_ = 8u << 20;
    std::map<std::string, Handler> handlers_;
    Handler others_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace tess::test
