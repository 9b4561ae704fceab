#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/streams/SseReader.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/RawTlsResponder.h"
#include "tests/support/StoppedPort.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace sse_reader_join_test {

using test::kFullToken;
using test::ScriptedReply;

const std::string kJoinPath = "/api/stream/" + kFullToken + "/join";
const std::string kEventsPath = "/api/stream/" + kFullToken + "/events";
constexpr std::size_t kTries = 6;
const std::vector<double> kGrowing{2, 4, 8, 16, 30, 30};

ServiceSession sessionTo(const std::string& origin, const std::string& spki,
                         std::chrono::milliseconds idle = std::chrono::seconds(10)) {
    auto pinned = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{spki},
                                                  test::TestPki::shared().rsa().rootPem, idle);
    return ServiceSession::over(origin, pinned);
}

ServiceSession sessionTo(const test::TestService& service) {
    return sessionTo(service.origin(), test::TestPki::shared().rsa().intermediateSpki);
}

using JoinRun = test::WaitedRun;

// The run is stopped in the wait after `tries` failed joins.
JoinRun runJoins(const ServiceSession& session, std::size_t tries = kTries) {
    return test::runUntilWait(kFullToken, session, tries);
}

std::vector<std::string> times(std::size_t count, const std::string& report) {
    return std::vector<std::string>(count, report);
}

ScriptedReply withRetryAfter(ScriptedReply reply, std::string value) {
    reply.headers = {{"Retry-After", std::move(value)}};
    return reply;
}

TEST(SseReaderJoin, WhatTheServiceAnswersDecidesWhetherTheJoinIsTriedAgain) {
    enum class Verdict { retried, ended, closed };
    const ScriptedReply unavailable = ScriptedReply::json(503, R"({"error":"Service unavailable"})");
    const ScriptedReply slowDown = ScriptedReply::json(429, R"({"error":"Slow down"})");
    const struct {
        const char* name;
        ScriptedReply reply;
        Verdict verdict;
        std::string message;
        std::vector<double> waits;  // before the next try, after each failed one
    } cases[] = {
        {"408", ScriptedReply::json(408, R"({"error":"Request Timeout"})"), Verdict::retried, "Request Timeout", kGrowing},
        {"429", slowDown, Verdict::retried, "Too many requests. Please slow down.", kGrowing},
        {"429, Retry-After 45", withRetryAfter(slowDown, "45"), Verdict::retried, "Too many requests. Please slow down.",
         {45, 45, 45, 45, 45, 45}},
        {"429, Retry-After beyond 60", withRetryAfter(slowDown, "3600"), Verdict::retried,
         "Too many requests. Please slow down.", {60, 60, 60, 60, 60, 60}},
        {"503, Retry-After shorter than the wait", withRetryAfter(unavailable, "5"), Verdict::retried,
         "Service unavailable", {5, 5, 8, 16, 30, 30}},
        // Dates against the reader's clock, which stands at 2015-10-21 07:26:00 UTC.
        {"503, Retry-After a date two minutes ahead", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:28:00 GMT"),
         Verdict::retried, "Service unavailable", {60, 60, 60, 60, 60, 60}},
        {"429, Retry-After an RFC 850 date 10 s ahead", withRetryAfter(slowDown, "Wednesday, 21-Oct-15 07:26:10 GMT"),
         Verdict::retried, "Too many requests. Please slow down.", {10, 10, 10, 16, 30, 30}},
        {"503, Retry-After an asctime date 45 s ahead", withRetryAfter(unavailable, "Wed Oct 21 07:26:45 2015"),
         Verdict::retried, "Service unavailable", {45, 45, 45, 45, 45, 45}},
        {"503, Retry-After a date just past", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:25:59 GMT"),
         Verdict::retried, "Service unavailable", kGrowing},
        {"503, Retry-After a date in another zone", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:28:00 +0000"),
         Verdict::retried, "Service unavailable", kGrowing},
        {"503, Retry-After a date that does not exist", withRetryAfter(unavailable, "Thu, 31 Sep 2015 07:28:00 GMT"),
         Verdict::retried, "Service unavailable", kGrowing},
        {"503, Retry-After a date in lower case", withRetryAfter(unavailable, "wed, 21 oct 2015 07:28:00 gmt"),
         Verdict::retried, "Service unavailable", kGrowing},
        {"500, empty", ScriptedReply::text(500, "", ""), Verdict::retried, "HTTP 500", kGrowing},
        {"502", ScriptedReply::text(502, "<html>Bad Gateway</html>", "text/html"), Verdict::retried,
         "<html>Bad Gateway</html>", kGrowing},
        {"400", withRetryAfter(ScriptedReply::json(400, R"({"error":"Bad request"})"), "1"), Verdict::ended,
         "Bad request", {}},
        {"409", ScriptedReply::json(409, R"({"error":"Conflict"})"), Verdict::ended, "Conflict", {}},
        {"422, empty", ScriptedReply::text(422, "", ""), Verdict::ended, "HTTP 422", {}},
        {"200 without an access token", ScriptedReply::json(200, R"({"error":"Stream not found"})"), Verdict::ended,
         "Unexpected response from server.", {}},
        {"200 with a wrong type", ScriptedReply::json(200, R"({"accessToken":"a","userNum":"3"})"), Verdict::ended,
         "Unexpected response from server.", {}},
        {"200, not JSON", ScriptedReply::text(200, "not json"), Verdict::ended, "Unexpected response from server.", {}},
        {"401", ScriptedReply::json(401, R"({"error":"No"})"), Verdict::closed, "", {}},
        {"403", ScriptedReply::json(403, R"({"error":"No"})"), Verdict::closed, "", {}},
        {"404", ScriptedReply::json(404, R"({"error":"Stream not found"})"), Verdict::closed, "", {}},
        {"410", ScriptedReply::json(410, R"({"error":"Gone"})"), Verdict::closed, "", {}},
    };
    test::TestService service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.reply("POST", kJoinPath, c.reply);
        const JoinRun run = runJoins(sessionTo(service));
        switch (c.verdict) {
            case Verdict::retried:
                EXPECT_EQ(run.reports, times(kTries, "join failed " + c.message));
                EXPECT_EQ(service.requests().size(), kTries);
                break;
            case Verdict::ended:
                EXPECT_EQ(run.reports, times(1, "join ended " + c.message));
                EXPECT_EQ(service.requests().size(), 1u);  // never asked again
                break;
            case Verdict::closed:
                EXPECT_EQ(run.reports, times(1, "ended false"));
                EXPECT_EQ(service.requests().size(), 1u);
                break;
        }
        EXPECT_EQ(run.waits, c.waits);
    }
}

TEST(SseReaderJoin, ATransferThatMayPassLaterIsTriedAgain) {
    const auto& pki = test::TestPki::shared();
    test::StoppedPort stopped;
    test::TestService silent;
    ScriptedReply hang;
    hang.hang = true;
    silent.reply("POST", kJoinPath, hang);
    test::TestService unverified(pki.selfSigned());
    test::TestService served;
    const struct {
        const char* name;
        ServiceSession session;
        std::string message;
    } cases[] = {
        {"no connection", sessionTo("https://localhost:" + std::to_string(stopped.port()), pki.rsa().intermediateSpki),
         "Could not connect to the server."},
        // The reader's own idle limit, made short: the service never answers.
        {"time-out", sessionTo(silent.origin(), pki.rsa().intermediateSpki, std::chrono::milliseconds(300)),
         "The request timed out."},
        {"TLS", sessionTo(unverified.origin(), pki.rsa().intermediateSpki),
         "A secure connection to the server could not be made."},
        {"another key", sessionTo(served.origin(), pki.ecdsa().leafSpki), "The server's identity could not be verified."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JoinRun run = runJoins(c.session);
        EXPECT_EQ(run.reports, times(kTries, "join failed " + c.message));
        EXPECT_EQ(run.waits, kGrowing);
    }
    EXPECT_TRUE(served.requests().empty());
}

TEST(SseReaderJoin, AReplyThatIsNotHttpEndsTheJoining) {
    test::RawTlsResponder responder("SSH-2.0-not-a-web-server\r\n\r\n");
    const JoinRun run = runJoins(sessionTo(responder.origin(), test::TestPki::shared().rsa().intermediateSpki));
    EXPECT_EQ(run.reports, times(1, "join ended No HTTP response"));
    EXPECT_TRUE(run.waits.empty());
}

TEST(SseReaderJoin, AJoinThatPassesLaterIsMadeAndTheWaitsStartAfreshWithTheNextRun) {
    test::TestService service;
    std::mutex mutex;
    std::size_t joins = 0;
    service.handle("POST", kJoinPath, [&](const test::RecordedRequest&) {
        std::lock_guard lock(mutex);
        if (++joins % 3 != 0) return ScriptedReply::json(503, R"({"error":"Service unavailable"})");
        return ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})");
    });
    service.reply("GET", kEventsPath, ScriptedReply::json(404, R"({"error":"Stream not found"})"));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const JoinRun joined = runJoins(sessionTo(service));
        EXPECT_EQ(joined.reports, (std::vector<std::string>{"join failed Service unavailable",
                                                            "join failed Service unavailable", "joined acc chat -",
                                                            "ended false"}));
        EXPECT_EQ(joined.waits, (std::vector<double>{2, 4}));
    }
}

TEST(SseReaderJoin, AStopDuringThePauseEndsTheRunWithNothingMore) {
    test::StoppedPort stopped;
    const JoinRun run = runJoins(
        sessionTo("https://localhost:" + std::to_string(stopped.port()), test::TestPki::shared().rsa().intermediateSpki),
        1);
    EXPECT_EQ(run.reports, times(1, "join failed Could not connect to the server."));
    EXPECT_EQ(run.waits, std::vector<double>{2});
}

}  // namespace sse_reader_join_test
}  // namespace
}  // namespace tess
