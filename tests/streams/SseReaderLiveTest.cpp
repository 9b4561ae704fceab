#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/SseReader.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {

using test::kFullToken;
using test::ScriptedReply;

const std::string kJoinPath = "/api/stream/" + kFullToken + "/join";
const std::string kEventsPath = "/api/stream/" + kFullToken + "/events";

class LiveReader : public ::testing::Test {
protected:
    ServiceSession sessionPinnedTo(const std::string& spki) {
        auto pinned = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{spki},
                                                      test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
        return ServiceSession::over(service.origin(), pinned);
    }

    void run(const ServiceSession& session) {
        reader = std::jthread([this, session](std::stop_token stop) {
            sseReader(kFullToken, CryptoEngine::live(), session, sleep.sleep(), record.events(), stop);
        });
    }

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
    run(sessionPinnedTo(test::TestPki::shared().rsa().intermediateSpki));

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

TEST_F(LiveReader, AFeedThatNeverBreaksItsLineIsDroppedThenReadAgain) {
    service.reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})"));
    std::mutex mutex;
    int feeds = 0;
    std::uint64_t residentBefore = 0;
    service.handle("GET", kEventsPath, [&](const test::RecordedRequest&) {
        std::lock_guard lock(mutex);
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        switch (++feeds) {
            case 1:
                // An event with an id whose data line never ends: 64 MiB without a break.
                test::resetPeakResident();
                residentBefore = test::residentBytes();
                reply.chunks = {"id: 5\ndata: {\"enc\":\"", std::string(64 * 1024, 'a')};
                reply.lastChunkRepeats = 1024;
                return reply;
            case 2:
                reply.chunks = {test::messageEvent(1, "after", 8)};
                return reply;
            default:
                return ScriptedReply::json(404, R"({"error":"Stream not found"})");
        }
    });
    run(sessionPinnedTo(test::TestPki::shared().rsa().intermediateSpki));
    ASSERT_TRUE(record.waitFor(3));
    reader.join();
    const std::uint64_t growth = test::peakResidentBytes() - residentBefore;

    EXPECT_EQ(record.reports(), (std::vector<std::string>{"joined acc chat -", "message 8 1 after -", "ended false"}));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);  // join, the endless line, the reconnection, the refused one after it
    EXPECT_EQ(requests[2].target, kEventsPath + "?at=acc");  // nothing of event 5 was taken
    EXPECT_EQ(requests[3].target, kEventsPath + "?at=acc&since=8");
    EXPECT_EQ(sleep.waits(), (std::vector<double>{2.0, 0.5}));  // the failure's pause, then the end's
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks resident in its quarantine, so only a plain build measures.
    EXPECT_LT(growth, 4 * SseLineSplitter::kMaxLineLength) << growth / 1024 << " KiB";
#else
    static_cast<void>(growth);
#endif
}

TEST_F(LiveReader, AWronglyPinnedServiceIsNeverJoined) {
    service.reply("POST", kJoinPath, ScriptedReply::json(200, R"({"accessToken":"acc"})"));
    run(sessionPinnedTo(test::TestPki::shared().ecdsa().leafSpki));
    ASSERT_TRUE(record.waitFor(2));
    reader.request_stop();
    reader.join();
    // Not a verdict on the stream: the reader keeps trying, and the service never hears of it.
    for (const std::string& report : record.reports()) {
        EXPECT_EQ(report, "join failed The server's identity could not be verified.");
    }
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace tess
