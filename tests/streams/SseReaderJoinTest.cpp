#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/ServiceSession.h"
#include "core/api/TransportError.h"
#include "core/streams/SseReader.h"
#include "tests/streams/StreamFakes.h"

namespace tess {
namespace {

using test::kFullToken;

// One scripted answer to a join: a reply, or a transfer that fails.
using JoinAnswer = std::variant<HttpReply, TransportError::Kind>;

const HttpReply kJoined{200, R"({"accessToken":"acc","mode":"chat"})"};

struct JoinRun {
    std::vector<std::string> reports;
    std::size_t joins = 0;
    std::vector<double> waits;
};

// Answers the joins in turn; the first feed request stops the run, as a screen going away would.
JoinRun runJoins(std::vector<JoinAnswer> answers, std::function<bool(std::stop_source&)> pause = {}) {
    struct Shared {
        std::mutex mutex;
        std::vector<JoinAnswer> answers;
        std::size_t joins = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->answers = std::move(answers);
    std::stop_source stop;
    ServiceSession session;
    session.origin = "https://service.test";
    session.data = [shared](HttpRequest, std::stop_token) {
        JoinAnswer answer;
        {
            std::lock_guard lock(shared->mutex);
            answer = shared->answers.at(shared->joins++);
        }
        if (const auto* kind = std::get_if<TransportError::Kind>(&answer)) throw TransportError(*kind);
        return std::get<HttpReply>(answer);
    };
    session.streamed = [&stop](HttpRequest, const ServiceSession::StatusSink&, const ServiceSession::DataSink&,
                               std::stop_token) -> std::optional<long> {
        stop.request_stop();
        throw TransportError(TransportError::Kind::cancelled);
    };
    test::RecordingSleep recording;
    Sleep sleep = recording.sleep();
    if (pause) {
        sleep = Sleep{[&stop, pause, inner = recording.sleep()](double seconds, std::stop_token token) {
            inner.sleep(seconds, token);
            return pause(stop);
        }};
    }
    test::ReaderRecord record;
    sseReader(kFullToken, CryptoEngine::live(), session, sleep, record.events(), stop.get_token());
    return JoinRun{record.reports(), shared->joins, recording.waits()};
}

TEST(SseReaderJoin, AJoinThatCouldNotBeMadeIsTriedAgainAfterAPause) {
    const struct {
        const char* name;
        JoinAnswer failure;
        std::string message;
    } cases[] = {
        {"no connection", TransportError::Kind::offline, "Could not connect to the server."},
        {"time-out", TransportError::Kind::timedOut, "The request timed out."},
        {"TLS", TransportError::Kind::tls, "A secure connection to the server could not be made."},
        {"wrong pin", TransportError::Kind::pinningRefused, "The server's identity could not be verified."},
        {"service error", HttpReply{503, R"({"error":"Service unavailable"})"}, "Service unavailable"},
        {"bare 500", HttpReply{500, ""}, "HTTP 500"},
        {"rate limited", HttpReply{429, ""}, "Too many requests. Please slow down."},
        {"not HTTP", HttpReply{std::nullopt, "SSH-2.0"}, "No HTTP response"},
        {"no access token", HttpReply{200, R"({"error":"Stream not found"})"}, "Unexpected response from server."},
        {"wrong type", HttpReply{200, R"({"accessToken":"a","userNum":"3"})"}, "Unexpected response from server."},
        {"not JSON", HttpReply{200, "not json"}, "Unexpected response from server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JoinRun run = runJoins({c.failure, c.failure, kJoined});
        EXPECT_EQ(run.reports, (std::vector<std::string>{"join failed " + c.message, "join failed " + c.message,
                                                         "joined acc chat -"}));
        EXPECT_EQ(run.joins, 3u);
        EXPECT_EQ(run.waits, (std::vector<double>{2.0, 2.0}));
    }
}

TEST(SseReaderJoin, OnlyARefusalOfTheStreamEndsIt) {
    for (long status : {401L, 403L, 404L, 410L}) {
        SCOPED_TRACE(status);
        const JoinRun run = runJoins({HttpReply{status, R"({"error":"Stream not found"})"}});
        EXPECT_EQ(run.reports, std::vector<std::string>{"ended false"});
        EXPECT_EQ(run.joins, 1u);
        EXPECT_TRUE(run.waits.empty());
    }
}

TEST(SseReaderJoin, AStopDuringThePauseEndsTheRunWithNothingMore) {
    const JoinRun run = runJoins({TransportError::Kind::offline, kJoined}, [](std::stop_source& stop) {
        stop.request_stop();  // the screen went away while the reader waited
        return false;
    });
    EXPECT_EQ(run.reports, std::vector<std::string>{"join failed Could not connect to the server."});
    EXPECT_EQ(run.joins, 1u);
}

}  // namespace
}  // namespace tess
