#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/foundation/Sleep.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/SseReader.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace sse_reader_live_test {

using test::kFullToken;
using test::ScriptedReply;

const std::string kJoinPath = "/api/stream/" + kFullToken + "/join";
const std::string kEventsPath = "/api/stream/" + kFullToken + "/events";

// Parts of a body, each sent the given number of times in a row.
using Parts = std::vector<std::pair<std::string, std::size_t>>;

// A body made of `parts` as it is read.
std::function<std::optional<std::string>()> repeatedParts(Parts parts) {
    auto state = std::make_shared<std::pair<std::size_t, std::size_t>>(0, 0);  // part, times sent
    return [parts = std::move(parts), state]() -> std::optional<std::string> {
        auto& [part, sent] = *state;
        while (part < parts.size() && sent == parts[part].second) {
            ++part;
            sent = 0;
        }
        if (part == parts.size()) return std::nullopt;
        ++sent;
        return parts[part].first;
    };
}

ScriptedReply eventStream(Parts parts) {
    ScriptedReply reply;
    reply.contentType = "text/event-stream";
    reply.pieces = repeatedParts(std::move(parts));
    return reply;
}

// A byte may stall this long on a loaded machine before a transfer counts as failed.
constexpr std::chrono::seconds kIdle{60};

ServiceSession sessionTo(const test::TestService& service) {
    auto pinned = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, kIdle);
    return ServiceSession::over(service.origin(), pinned);
}

// A data line this much longer than the cap: enough to show a reader that holds it (its memory
// would grow past the bound of expectFewMiB) in little time on a slow machine.
constexpr std::size_t kBeyondTheCap = 8 * SseLineSplitter::kMaxLineLength;
constexpr std::size_t kPiece = 64 * 1024;

class LiveReader : public ::testing::Test {
protected:
    ServiceSession session() { return sessionTo(service); }

    void run(const ServiceSession& session) {
        reader = std::jthread([this, session](std::stop_token stop) {
            sseReader(kFullToken, CryptoEngine::live(), session, sleep.sleep(), Clock::testValue(), record.events(), stop);
        });
    }

    // Answers the join, each feed request with the next of `feeds` and the one after them with a
    // refusal. The peak of resident memory starts afresh with the first feed.
    void serveFeeds(std::vector<Parts> feeds) {
        service.reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
        service.handle("GET", kEventsPath, [this, feeds = std::move(feeds)](const test::RecordedRequest&) {
            std::lock_guard lock(mutex);
            if (served == 0) {
                test::resetPeakResident();
                residentBefore = test::residentBytes();
            }
            if (served < feeds.size()) return eventStream(feeds[served++]);
            return ScriptedReply::json(404, R"({"error":"Stream not found"})");
        });
    }

    // The peak of resident memory since the first feed grew by a few MiB at most.
    void expectFewMiB() {
        const std::uint64_t growth = test::peakResidentBytes() - residentBefore;
        RecordProperty("peakResidentGrowthKiB", std::to_string(growth / 1024));
#if !defined(TESS_SANITIZED)
        // The sanitizers keep freed blocks resident (a quarantine, shadow memory): only a plain build measures.
        EXPECT_LT(growth, 4 * SseLineSplitter::kMaxLineLength) << growth / 1024 << " KiB";
#else
        static_cast<void>(growth);
#endif
    }

    std::mutex mutex;
    std::size_t served = 0;
    std::uint64_t residentBefore = 0;
    test::TestService service;
    test::RecordingSleep sleep;
    test::ReaderRecord record;
    std::jthread reader;
};

TEST_F(LiveReader, ReadsEventsInSmallPiecesAndResumesAfterTheLastId) {
    ScriptedReply join = ScriptedReply::json(200, R"({"accessToken":"acc 1","mode":"chat"})");
    join.headers = {{"Set-Cookie", "sid=s3cr3t; Path=/; Secure"}};
    service.reply("POST", kJoinPath, join);
    auto feed = std::make_shared<test::EventFeed>();
    std::mutex mutex;
    int feeds = 0;
    service.handle("GET", kEventsPath, [&](const test::RecordedRequest&) {
        std::lock_guard lock(mutex);
        if (++feeds > 1) return ScriptedReply::json(404, R"({"error":"Stream not found"})");
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        reply.feed = feed;
        return reply;
    });
    run(session());

    const std::string event = test::messageEvent(1, "h\xC3\xA9llo", 7);
    for (std::size_t i = 0; i < event.size(); i += 5) feed->push(event.substr(i, 5));
    ASSERT_TRUE(record.waitFor(2));
    feed->close();
    ASSERT_TRUE(record.waitFor(3));
    reader.join();

    EXPECT_EQ(record.reports(), (std::vector<std::string>{"joined acc 1 chat -", "message 7 1 h\xC3\xA9llo -",
                                                          "ended false"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);  // join, feed, the refused reconnection; nothing after it
    EXPECT_EQ(requests[1].target, kEventsPath + "?at=acc%201");
    EXPECT_EQ(requests[1].header("Cookie"), "sid=s3cr3t");
    EXPECT_FALSE(requests[1].header("Last-Event-ID"));
    EXPECT_EQ(requests[2].target, kEventsPath + "?at=acc%201&since=7");
    EXPECT_EQ(requests[2].header("Last-Event-ID"), "7");
    EXPECT_EQ(sleep.waits(), std::vector<double>{0.5});
}

TEST_F(LiveReader, AnEventBeyondTheCapIsSkippedAndReadingGoesOnAlsoWhenItIsReplayed) {
    // 8 MiB of one data line, arriving in 64 KiB pieces, between two messages.
    const Parts held = {{test::messageEvent(1, "one", 1), 1},
                        {"id: 2\ndata: {\"enc\":\"", 1},
                        {std::string(kPiece, 'a'), kBeyondTheCap / kPiece},
                        {"\",\"iv\":\"00\",\"seq\":2}\n\n", 1},
                        {test::messageEvent(3, "two", 3), 1}};
    // A service that replays all it holds on every connection, then one new event.
    Parts replayed = held;
    replayed.emplace_back(test::messageEvent(4, "three", 4), 1);
    serveFeeds({held, replayed});
    run(session());
    ASSERT_TRUE(record.waitFor(7));
    reader.join();

    EXPECT_EQ(record.reports(), (std::vector<std::string>{"joined acc chat -", "message 1 1 one -", "message 3 3 two -",
                                                          "message 1 1 one -", "message 3 3 two -",
                                                          "message 4 4 three -", "ended false"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);  // join, the first feed, the replaying one, the refused one
    EXPECT_EQ(requests[2].target, kEventsPath + "?at=acc&since=3");
    EXPECT_EQ(requests[3].target, kEventsPath + "?at=acc&since=4");
    EXPECT_EQ(sleep.waits(), (std::vector<double>{0.5, 0.5}));  // each feed ended of itself: no failure
    expectFewMiB();
}

TEST_F(LiveReader, AFeedThatNeverBreaksItsLineHoldsNothingOfIt) {
    // An event with an id whose data line never ends: 8 MiB without a break.
    serveFeeds({{{"id: 5\ndata: {\"enc\":\"", 1}, {std::string(kPiece, 'a'), kBeyondTheCap / kPiece}},
                {{test::messageEvent(1, "after", 8), 1}}});
    run(session());
    ASSERT_TRUE(record.waitFor(3));
    reader.join();

    EXPECT_EQ(record.reports(), (std::vector<std::string>{"joined acc chat -", "message 8 1 after -", "ended false"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);  // join, the endless line, the reconnection, the refused one after it
    EXPECT_EQ(requests[2].target, kEventsPath + "?at=acc");  // nothing of event 5 was taken
    EXPECT_EQ(requests[3].target, kEventsPath + "?at=acc&since=8");
    EXPECT_EQ(sleep.waits(), (std::vector<double>{0.5, 0.5}));
    expectFewMiB();
}

using FeedRun = test::WaitedRun;

// The run is stopped in the wait after `tries` feed connections.
FeedRun runFeeds(const test::TestService& service, std::size_t tries) {
    return test::runUntilWait(kFullToken, sessionTo(service), tries);
}

ScriptedReply withRetryAfter(ScriptedReply reply, std::string value) {
    reply.headers = {{"Retry-After", std::move(value)}};
    return reply;
}

TEST(LiveReaderPauses, ARefusedFeedWaitsWhatTheServiceAsksUpToFiveMinutes) {
    constexpr std::size_t kTries = 3;
    const ScriptedReply unavailable = ScriptedReply::json(503, R"({"error":"Service unavailable"})");
    const ScriptedReply slowDown = ScriptedReply::json(429, R"({"error":"Slow down"})");
    const struct {
        const char* name;
        ScriptedReply reply;
        double wait;  // after each connection
    } cases[] = {
        {"429, Retry-After 30", withRetryAfter(slowDown, "30"), 30},
        {"503, Retry-After 30", withRetryAfter(unavailable, "30"), 30},
        {"503, Retry-After a day", withRetryAfter(unavailable, "86400"), 300},
        {"429, Retry-After beyond 64 bits", withRetryAfter(slowDown, "99999999999999999999999"), 300},
        {"503, Retry-After shorter than the pause", withRetryAfter(unavailable, "1"), 2},
        // Dates against the reader's clock, which stands at 2015-10-21 07:26:00 UTC.
        {"503, Retry-After a date two minutes ahead", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:28:00 GMT"), 120},
        {"429, Retry-After an RFC 850 date 30 s ahead", withRetryAfter(slowDown, "Wednesday, 21-Oct-15 07:26:30 GMT"), 30},
        {"503, Retry-After an asctime date a day ahead", withRetryAfter(unavailable, "Thu Oct 22 07:26:00 2015"), 300},
        {"503, Retry-After a date a second ahead", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:26:01 GMT"), 2},
        {"503, Retry-After a date just past", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:25:59 GMT"), 2},
        {"503, Retry-After a date with its zone as an offset", withRetryAfter(unavailable, "Wed, 21 Oct 2015 07:28:00 +0000"), 2},
        {"429, Retry-After a date cut short", withRetryAfter(slowDown, "Wed, 21 Oct 2015 07:28"), 2},
        {"503, Retry-After a number and a date", withRetryAfter(unavailable, "120 Wed, 21 Oct 2015 07:28:00 GMT"), 2},
        {"429 without Retry-After", slowDown, 2},
        {"500, Retry-After 30", withRetryAfter(ScriptedReply::json(500, R"({"error":"Oops"})"), "30"), 2},
        {"200, Retry-After 30, the feed ends", withRetryAfter(ScriptedReply::text(200, "", "text/event-stream"), "30"),
         0.5},
    };
    test::TestService service;
    service.reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.reply("GET", kEventsPath, c.reply);
        const FeedRun run = runFeeds(service, kTries);
        std::vector<std::string> reports{"joined acc chat -"};
        if (c.reply.status != 200) reports.emplace_back("feed failed");  // once, not at every refusal
        EXPECT_EQ(run.reports, reports);
        EXPECT_EQ(run.waits, std::vector<double>(kTries, c.wait));
        EXPECT_EQ(service.requests().size(), 1 + kTries);
    }
}

}  // namespace sse_reader_live_test
}  // namespace
}  // namespace tess
