// What the session does with what it inherits: the environment (key logs, proxies), redirects
// and reply sizes.

#include "core/api/PinnedSession.h"
#include "core/api/TransportError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConnectProxy.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace session_defaults_test {

using test::ScriptedReply;
using test::TestPki;
using test::TestService;
using namespace std::chrono_literals;

// With the program's own idle limit: no test here is about a silent service, and a loaded machine
// can keep the test service silent for seconds while it makes a large reply.
std::shared_ptr<PinnedSession> sessionFor(std::vector<std::string> pins) {
    return std::make_shared<PinnedSession>("localhost", std::move(pins), TestPki::shared().rsa().rootPem);
}

HttpRequest request(std::string method, std::string url, std::string body = {}) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    if (!body.empty()) r.body = std::move(body);
    return r;
}

// What a request ended with: a status or the kind of transfer failure.
std::string outcome(const PinnedSession& session, HttpRequest r) {
    try {
        const auto reply = session.data(std::move(r), {});
        return "status " + std::to_string(reply.status.value_or(0));
    } catch (const TransportError& error) {
        std::ostringstream text;
        text << error.kind();
        return text.str();
    }
}

// Sets (or unsets, for nullopt) environment variables for one scope. Each test runs in a process
// of its own, and nothing else reads the environment while these are changed.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
        for (auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) set(name, value);
    }

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SessionDefaults, ProxiesFromTheEnvironmentCarryTheRequestWithThePinCheckedInsideTheTunnel) {
    const auto& pki = TestPki::shared();
    struct Case {
        const char* name;
        const char* variable;
        std::string pin;
        std::optional<std::string> noProxy;
        std::string expected;
        bool tunnelled;
    };
    const std::vector<Case> cases = {
        {"right pin", "HTTPS_PROXY", pki.rsa().leafSpki, std::nullopt, "status 200", true},
        {"wrong pin", "HTTPS_PROXY", pki.ecdsa().leafSpki, std::nullopt, "pinningRefused", true},
        {"ALL_PROXY, right pin", "ALL_PROXY", pki.rsa().leafSpki, std::nullopt, "status 200", true},
        {"host listed in NO_PROXY", "HTTPS_PROXY", pki.rsa().leafSpki, "localhost", "status 200", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestService service;
        service.reply("GET", "/hello", ScriptedReply::json(200, "{}"));
        test::ConnectProxy proxy;
        ScopedEnvironment environment({{"https_proxy", std::nullopt},
                                       {"HTTPS_PROXY", std::nullopt},
                                       {"all_proxy", std::nullopt},
                                       {"ALL_PROXY", std::nullopt},
                                       {"no_proxy", std::nullopt},
                                       {"NO_PROXY", row.noProxy},
                                       {row.variable, proxy.url()}});
        EXPECT_EQ(outcome(*sessionFor({row.pin}), request("GET", service.origin() + "/hello")), row.expected);
        const std::vector<std::string> expectedTunnels =
            row.tunnelled ? std::vector<std::string>{"localhost:" + std::to_string(service.port())}
                          : std::vector<std::string>{};
        EXPECT_EQ(proxy.tunnels(), expectedTunnels);
        EXPECT_EQ(service.requests().size(), row.expected == "status 200" ? 1u : 0u)
            << "nothing reaches the service through a refused tunnel";
    }
}

TEST(SessionDefaults, RedirectsAreFollowedOnlyWithinTheOriginAndNothingIsSentElsewhere) {
    const auto& pki = TestPki::shared();
    TestService service;
    TestService elsewhere;
    elsewhere.reply("POST", "/login", ScriptedReply::json(200, "{}"));
    service.reply("POST", "/login", ScriptedReply::json(200, R"({"here":true})"));
    auto movedTo = [](const std::string& location) {
        ScriptedReply reply = ScriptedReply::text(307, "");
        reply.headers = {{"Location", location}};
        return reply;
    };
    const std::string otherPort = std::to_string(elsewhere.port());
    struct Case {
        const char* name;
        std::string location;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"same origin, relative", "/login", "status 200"},
        {"same origin, absolute", service.origin() + "/login", "status 200"},
        {"another host", "https://127.0.0.1:" + otherPort + "/login", "failed"},
        {"another port", "https://localhost:" + otherPort + "/login", "failed"},
        {"another scheme", "http://localhost:" + std::to_string(service.port()) + "/login", "failed"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.reply("POST", "/start", movedTo(row.location));
        service.clearRequests();
        EXPECT_EQ(outcome(*sessionFor({pki.rsa().leafSpki}), request("POST", service.origin() + "/start", "password=1")),
                  row.expected);
        EXPECT_TRUE(elsewhere.requests().empty()) << "the other host receives nothing";
        EXPECT_EQ(service.requests().size(), row.expected == "status 200" ? 2u : 1u);
    }
}

TEST(SessionDefaults, AReplyAboveSixteenMebibytesFailsWithAClearError) {
    TestService service;
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    service.reply("GET", "/limit", ScriptedReply::text(200, std::string(kLimit, 'a')));
    service.reply("GET", "/above", ScriptedReply::text(200, std::string(kLimit + (1u << 20), 'a')));
    auto session = sessionFor({TestPki::shared().rsa().leafSpki});
    EXPECT_EQ(session->data(request("GET", service.origin() + "/limit"), {}).body.size(), kLimit);
    try {
        session->data(request("GET", service.origin() + "/above"), {});
        ADD_FAILURE() << "a 17 MiB reply must fail";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.kind(), TransportError::Kind::replyTooLarge);
        EXPECT_EQ(error.description(), "The server's reply was too large.");
    }
}

// libcurl reads SSLKEYLOGFILE when it starts, so a fresh process is needed.
TEST(SessionDefaults, NoTlsKeyIsLoggedWhateverTheEnvironmentSays) {
    const auto& chain = TestPki::shared().rsa();
    TestService service;
    service.reply("GET", "/hello", ScriptedReply::json(200, "{}"));
    const auto keyLog = TestPki::shared().folder() / "keys.log";
    test::ChildProcess child({TESS_HELPER, "one-request", service.origin() + "/hello", chain.rootFile.string(),
                              chain.leafSpki},
                             {"SSLKEYLOGFILE=" + keyLog.string()});
    EXPECT_EQ(child.hear(), "200");
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(keyLog));
}

}  // namespace session_defaults_test
}  // namespace
}  // namespace tess
