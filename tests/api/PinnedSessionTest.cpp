#include "core/api/PinnedSession.h"
#include "core/api/SpkiDigest.h"
#include "core/api/TransportError.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tess {
namespace {
namespace pinned_session_test {

using test::ScriptedReply;
using test::TestChain;
using test::TestPki;
using test::TestService;
using namespace std::chrono_literals;

std::shared_ptr<PinnedSession> sessionFor(const std::string& host, std::vector<std::string> pins,
                                          const std::string& anchor = TestPki::shared().rsa().rootPem,
                                          std::chrono::milliseconds idle = 10s) {
    std::string anchors = anchor + TestPki::shared().ecdsa().rootPem;
    return std::make_shared<PinnedSession>(host, std::move(pins), anchors, idle);
}

HttpRequest get(const std::string& url) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    return request;
}

std::string localUrl(const TestService& service, const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(service.port()) + path;
}

void waitForRequests(const TestService& service, std::size_t count) {
    while (service.requests().size() < count) std::this_thread::sleep_for(5ms);
}

// --- pinning -------------------------------------------------------------------------------

enum class Outcome { accepted, pinningRefused, tls };

struct PinCase {
    const char* name;
    const TestChain* served;
    std::string sessionHost;
    std::string urlHost;
    std::vector<std::string> pins;
    Outcome expected;
};

TEST(PinnedSession, PinningMatrix) {
    const auto& pki = TestPki::shared();
    const std::string rsaLeaf = pki.rsa().leafSpki;
    const std::string otherPin = pki.ecdsa().leafSpki;
    const std::vector<PinCase> cases = {
        {"rsa leaf pinned", &pki.rsa(), "localhost", "localhost", {rsaLeaf}, Outcome::accepted},
        {"p256 leaf pinned", &pki.ecdsa(), "localhost", "localhost", {pki.ecdsa().leafSpki}, Outcome::accepted},
        {"only the intermediate pinned", &pki.rsa(), "localhost", "localhost", {pki.rsa().intermediateSpki},
         Outcome::accepted},
        {"only the root pinned", &pki.ecdsa(), "localhost", "localhost", {pki.ecdsa().rootSpki}, Outcome::accepted},
        {"one of two pins matches", &pki.rsa(), "localhost", "localhost", {otherPin, rsaLeaf}, Outcome::accepted},
        {"nothing of the chain pinned", &pki.rsa(), "localhost", "localhost", {otherPin}, Outcome::pinningRefused},
        {"empty pin set", &pki.rsa(), "localhost", "localhost", {}, Outcome::pinningRefused},
        {"host compared without case", &pki.rsa(), "LocalHost", "localhost", {otherPin}, Outcome::pinningRefused},
        {"configured host with a final dot", &pki.rsa(), "localhost.", "localhost", {otherPin},
         Outcome::pinningRefused},
        {"configured host with a final dot, pinned", &pki.rsa(), "localhost.", "localhost", {rsaLeaf},
         Outcome::accepted},
        {"url host in upper case", &pki.rsa(), "localhost", "LOCALHOST", {otherPin}, Outcome::pinningRefused},
        {"self-signed but pinned", &pki.selfSigned(), "localhost", "localhost", {pki.selfSigned().leafSpki},
         Outcome::tls},
        {"wrong host name but pinned", &pki.ecdsa(), "127.0.0.1", "127.0.0.1", {pki.ecdsa().leafSpki}, Outcome::tls},
        {"another host unpinned but verified", &pki.rsa(), "service.invalid", "localhost", {}, Outcome::accepted},
        {"another host by address, verified", &pki.rsa(), "localhost", "127.0.0.1", {otherPin}, Outcome::accepted},
        {"another host still verified", &pki.selfSigned(), "service.invalid", "localhost", {}, Outcome::tls},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestService service(*row.served);
        service.reply("GET", "/hello", ScriptedReply::json(200, R"({"ok":true})"));
        auto session = sessionFor(row.sessionHost, row.pins);
        try {
            HttpReply reply = session->data(get(localUrl(service, row.urlHost, "/hello")), {});
            EXPECT_EQ(row.expected, Outcome::accepted);
            EXPECT_EQ(reply.status, 200);
            EXPECT_EQ(reply.body, R"({"ok":true})");
        } catch (const TransportError& error) {
            EXPECT_NE(row.expected, Outcome::accepted) << error;
            EXPECT_EQ(error.kind(), row.expected == Outcome::tls ? TransportError::Kind::tls
                                                                  : TransportError::Kind::pinningRefused);
            EXPECT_TRUE(service.requests().empty()) << "no request byte may follow a refused handshake";
        }
    }
}

std::string commandLineDigest(const std::filesystem::path& certificate) {
    std::string command = "openssl x509 -in '" + certificate.string() +
                          "' -pubkey -noout | openssl pkey -pubin -outform der | "
                          "openssl dgst -sha256 -binary | openssl enc -base64";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) throw std::runtime_error("cannot run openssl");
    std::string out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::optional<std::string> digestOfFile(const std::filesystem::path& path) {
    std::unique_ptr<FILE, decltype(&fclose)> file(std::fopen(path.c_str(), "r"), &fclose);
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_X509(file.get(), nullptr, nullptr, nullptr),
                                                     &X509_free);
    return spkiDigest(cert.get());
}

TEST(PinnedSession, DigestMatchesTheStandardCommandLineRecipe) {
    const auto& pki = TestPki::shared();
    for (const auto* chain : {&pki.rsa(), &pki.ecdsa(), &pki.selfSigned()}) {
        std::string expected = commandLineDigest(chain->leafFile);
        ASSERT_EQ(expected.size(), 44u);
        EXPECT_EQ(digestOfFile(chain->leafFile), expected);
        EXPECT_EQ(digestOfFile(chain->rootFile), commandLineDigest(chain->rootFile));
    }
    EXPECT_EQ(spkiDigest(nullptr), std::nullopt);
}

TEST(PinnedSession, DigestIsStandardForOtherKeySizesAndCurves) {
    const auto folder = TestPki::shared().folder();
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"rsa3072", "-newkey rsa:3072"},
        {"p384", "-newkey ec -pkeyopt ec_paramgen_curve:P-384"},
    };
    for (const auto& [stem, keyOption] : keys) {
        SCOPED_TRACE(stem);
        const auto cert = folder / (stem + ".pem");
        const std::string command = "openssl req -x509 -nodes -days 1 -subj /CN=localhost " + keyOption +
                                    " -keyout '" + (folder / (stem + "-key.pem")).string() + "' -out '" +
                                    cert.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(digestOfFile(cert), commandLineDigest(cert));
    }
}

// --- cookies -------------------------------------------------------------------------------

TEST(PinnedSession, CookieFromOneReplyGoesWithTheNextRequestOfAnotherThread) {
    TestService service;
    ScriptedReply setting = ScriptedReply::json(200, "{}");
    setting.headers = {{"Set-Cookie", "session=abc123; Path=/; Secure; HttpOnly"}};
    service.reply("POST", "/login", setting);
    service.reply("GET", "/account", ScriptedReply::json(200, "{}"));
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    HttpRequest login;
    login.method = "POST";
    login.url = service.origin() + "/login";
    session->data(login, {});
    std::async(std::launch::async, [&] { session->data(get(service.origin() + "/account"), {}); }).get();
    EXPECT_EQ(service.lastRequest().header("Cookie"), "session=abc123");

    session->clearCookies();
    std::async(std::launch::async, [&] { session->data(get(service.origin() + "/account"), {}); }).get();
    EXPECT_EQ(service.lastRequest().header("Cookie"), std::nullopt);
}

TEST(PinnedSession, ConcurrentRequestsShareOneCookieStore) {
    TestService service;
    std::atomic<int> counter{0};
    service.handle("GET", "/bump", [&](const test::RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::json(200, "{}");
        reply.headers = {{"Set-Cookie", "visit=" + std::to_string(++counter) + "; Path=/"}};
        return reply;
    });
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});
    std::vector<std::future<void>> workers;
    for (int i = 0; i < 6; ++i) {
        workers.push_back(std::async(std::launch::async, [&] {
            for (int j = 0; j < 4; ++j) session->data(get(service.origin() + "/bump"), {});
        }));
    }
    for (auto& worker : workers) worker.get();
    session->data(get(service.origin() + "/bump"), {});
    const auto cookie = service.lastRequest().header("Cookie");
    ASSERT_TRUE(cookie.has_value());
    EXPECT_EQ(cookie->rfind("visit=", 0), 0u) << *cookie;
    EXPECT_EQ(service.requests().size(), 25u);
}

TEST(PinnedSession, SessionsDoNotShareCookies) {
    TestService service;
    ScriptedReply setting = ScriptedReply::json(200, "{}");
    setting.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    service.reply("GET", "/login", setting);
    service.reply("GET", "/account", ScriptedReply::json(200, "{}"));
    auto first = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});
    auto second = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});
    first->data(get(service.origin() + "/login"), {});
    second->data(get(service.origin() + "/account"), {});
    EXPECT_EQ(service.lastRequest().header("Cookie"), std::nullopt);
}

// --- headers, bodies, redirects --------------------------------------------------------------

TEST(PinnedSession, SendsOnlyTheHeadersItIsGiven) {
    TestService service;
    service.reply("POST", "/json", ScriptedReply::json(200, "{}"));
    service.reply("GET", "/plain", ScriptedReply::json(200, "{}"));
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    HttpRequest post;
    post.method = "POST";
    post.url = service.origin() + "/json";
    post.headers = {{"Content-Type", "application/json"}};
    post.body = std::string(2 << 20, 'x');   // large enough that curl would ask for 100-continue
    session->data(post, {});
    auto recorded = service.lastRequest();
    EXPECT_EQ(recorded.header("Content-Type"), "application/json");
    EXPECT_EQ(recorded.bodySize, 2u << 20);
    for (const char* absent : {"Expect", "Accept", "User-Agent", "Authorization", "Cookie"}) {
        EXPECT_EQ(recorded.header(absent), std::nullopt) << absent;
    }

    session->data(get(service.origin() + "/plain"), {});
    recorded = service.lastRequest();
    EXPECT_EQ(recorded.method, "GET");
    EXPECT_EQ(recorded.header("Content-Type"), std::nullopt);
    EXPECT_TRUE(recorded.body.empty());

    HttpRequest bare;
    bare.method = "POST";
    bare.url = service.origin() + "/json";
    session->data(bare, {});
    recorded = service.lastRequest();
    EXPECT_EQ(recorded.header("Content-Type"), std::nullopt);
    EXPECT_EQ(recorded.header("Content-Length"), "0");
}

TEST(PinnedSession, FollowsHttpsRedirectsOnlyAndWithABound) {
    TestService service;
    auto redirect = [&](const std::string& to) {
        ScriptedReply reply = ScriptedReply::text(302, "");
        reply.headers = {{"Location", to}};
        return reply;
    };
    service.reply("GET", "/old", redirect(service.origin() + "/new"));
    service.reply("GET", "/new", ScriptedReply::json(200, R"({"moved":true})"));
    service.reply("GET", "/plain-http", redirect("http://localhost:" + std::to_string(service.port()) + "/new"));
    service.reply("GET", "/loop", redirect(service.origin() + "/loop"));
    service.reply("GET", "/nowhere", ScriptedReply::text(301, "moved", "text/plain"));
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    EXPECT_EQ(session->data(get(service.origin() + "/old"), {}), (HttpReply{200, R"({"moved":true})"}));
    EXPECT_EQ(session->data(get(service.origin() + "/nowhere"), {}), (HttpReply{301, "moved"}));
    for (const char* path : {"/plain-http", "/loop"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(
            {
                try {
                    session->data(get(service.origin() + path), {});
                } catch (const TransportError& error) {
                    EXPECT_EQ(error.kind(), TransportError::Kind::failed);
                    throw;
                }
            },
            TransportError);
    }
    EXPECT_LE(service.requests().size(), 2u + 1u + 1u + 12u);
}

TEST(PinnedSession, StreamsABodySourceAndPassesItsFailureOn) {
    TestService service;
    service.reply("POST", "/upload", ScriptedReply::json(200, "{}"));
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    HttpRequest upload;
    upload.method = "POST";
    upload.url = service.origin() + "/upload";
    upload.headers = {{"Content-Type", "application/octet-stream"}};
    upload.body = BodySource::fromBytes(std::string(3 << 20, 'z'));
    session->data(upload, {});
    EXPECT_EQ(service.lastRequest().bodySize, 3u << 20);

    struct SourceBroke : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    BodySource broken;
    broken.size = 1 << 20;
    broken.read = [](std::span<std::uint8_t>) -> std::size_t { throw SourceBroke("disk gone"); };
    upload.body = broken;
    EXPECT_THROW(session->data(upload, {}), SourceBroke);

    BodySource shortSource;
    shortSource.size = 10;
    shortSource.read = [](std::span<std::uint8_t>) -> std::size_t { return 0; };
    upload.body = shortSource;
    EXPECT_THROW(session->data(upload, {}), std::runtime_error);
}

// --- failures ------------------------------------------------------------------------------

TransportError::Kind failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TransportError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "expected a transport error";
    return TransportError::Kind::failed;
}

TEST(PinnedSession, IdleTimeOutCountsSilenceNotDuration) {
    TestService service;
    ScriptedReply trickle = ScriptedReply::text(200, "", "text/plain");
    trickle.chunks = std::vector<std::string>(16, "ab");
    trickle.chunkInterval = 250ms;   // 3.75 s in all, never 2 s silent (room for slow sanitizer runs)
    service.reply("GET", "/trickle", trickle);
    ScriptedReply silent;
    silent.hang = true;
    service.reply("GET", "/silent", silent);
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki}, TestPki::shared().rsa().rootPem, 2s);

    HttpReply reply = session->data(get(service.origin() + "/trickle"), {});
    std::string expected;
    for (int i = 0; i < 16; ++i) expected += "ab";
    EXPECT_EQ(reply.body, expected);
    EXPECT_EQ(failureOf([&] { session->data(get(service.origin() + "/silent"), {}); }),
              TransportError::Kind::timedOut);
}

TEST(PinnedSession, StopTokenCancelsAWaitingRequest) {
    TestService service;
    ScriptedReply silent;
    silent.hang = true;
    service.reply("GET", "/silent", silent);
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    std::stop_source stop;
    auto call = std::async(std::launch::async, [&] {
        return failureOf([&] { session->data(get(service.origin() + "/silent"), stop.get_token()); });
    });
    waitForRequests(service, 1);
    stop.request_stop();
    EXPECT_EQ(call.get(), TransportError::Kind::cancelled);

    std::stop_source already;
    already.request_stop();
    EXPECT_EQ(failureOf([&] { session->data(get(service.origin() + "/silent"), already.get_token()); }),
              TransportError::Kind::cancelled);
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST(PinnedSession, UnreachableHostIsOffline) {
    int port = 0;
    {
        TestService gone;
        port = gone.port();
    }
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});
    EXPECT_EQ(failureOf([&] { session->data(get("https://localhost:" + std::to_string(port) + "/x"), {}); }),
              TransportError::Kind::offline);
    EXPECT_EQ(failureOf([&] { session->data(get("http://localhost:1/x"), {}); }), TransportError::Kind::failed);
}

// --- streamed replies ----------------------------------------------------------------------

TEST(PinnedSession, StreamedRequestHandsOverPiecesAsTheyArrive) {
    TestService service;
    auto feed = std::make_shared<test::EventFeed>();
    ScriptedReply events = ScriptedReply::text(200, "", "text/event-stream");
    events.feed = feed;
    service.reply("GET", "/events", events);
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    std::promise<void> firstArrived;
    std::string received;
    long seenStatus = 0;
    auto call = std::async(std::launch::async, [&] {
        bool first = true;
        return session->streamed(
            get(service.origin() + "/events"),
            [&](long status, const std::optional<std::string>&) {
                seenStatus = status;
                return true;
            },
            [&](std::string_view piece) {
                received += piece;
                if (first) firstArrived.set_value();
                first = false;
                return true;
            },
            {});
    });
    feed->push("data: one\n\n");
    firstArrived.get_future().wait();   // the first piece arrives while the reply is still open
    feed->push("data: two\n\n");
    feed->close();
    EXPECT_EQ(call.get(), 200);
    EXPECT_EQ(seenStatus, 200);
    EXPECT_EQ(received, "data: one\n\ndata: two\n\n");
}

TEST(PinnedSession, StreamedRequestHasItsStatusAndRetryAfterBeforeTheBodyBegins) {
    const struct {
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> retryAfter;
    } cases[] = {
        {200, {}, std::nullopt},
        {503, {{"Retry-After", "30"}}, "30"},
        {429, {{"retry-after", " 7 "}}, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TestService service;
        auto feed = std::make_shared<test::EventFeed>();
        ScriptedReply events = ScriptedReply::text(c.status, "", "text/event-stream");
        events.feed = feed;
        events.headers = c.headers;
        service.reply("GET", "/events", events);
        auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

        std::promise<std::pair<long, std::optional<std::string>>> head;
        std::atomic<bool> pieceArrived = false;
        auto call = std::async(std::launch::async, [&] {
            return session->streamed(
                get(service.origin() + "/events"),
                [&](long status, const std::optional<std::string>& retryAfter) {
                    head.set_value({status, retryAfter});
                    return true;
                },
                [&](std::string_view) {
                    pieceArrived = true;
                    return true;
                },
                {});
        });
        // Nothing of the body was sent: a feed that is silent for a while is accepted all the same.
        auto future = head.get_future();
        ASSERT_EQ(future.wait_for(60s), std::future_status::ready);
        EXPECT_EQ(future.get(), std::make_pair(static_cast<long>(c.status), c.retryAfter));
        EXPECT_FALSE(pieceArrived);
        feed->push("data: one\n\n");
        feed->close();
        EXPECT_EQ(call.get(), c.status);
        EXPECT_TRUE(pieceArrived);
    }
}

TEST(PinnedSession, StreamedRequestStopsWhenItsTokenFires) {
    TestService service;
    auto feed = std::make_shared<test::EventFeed>();
    ScriptedReply events = ScriptedReply::text(200, "", "text/event-stream");
    events.feed = feed;
    service.reply("GET", "/events", events);
    auto session = sessionFor("localhost", {TestPki::shared().rsa().leafSpki});

    std::stop_source stop;
    std::promise<void> arrived;
    auto call = std::async(std::launch::async, [&] {
        return failureOf([&] {
            session->streamed(
                get(service.origin() + "/events"), [](long, const std::optional<std::string>&) { return true; },
                [&](std::string_view) {
                    arrived.set_value();
                    return true;
                },
                stop.get_token());
        });
    });
    feed->push("data: hello\n\n");
    arrived.get_future().wait();
    stop.request_stop();
    EXPECT_EQ(call.get(), TransportError::Kind::cancelled);
    feed->close();
}

}  // namespace pinned_session_test
}  // namespace
}  // namespace tess
