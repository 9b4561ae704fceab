#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/ServiceSession.h"
#include "core/api/TransportError.h"
#include "core/store/Gate.h"
#include "core/streams/SseEventAssembler.h"
#include "core/streams/SseLineSplitter.h"
#include "core/streams/SseReader.h"
#include "tests/streams/StreamFakes.h"

namespace tess {
namespace {
namespace sse_reader_test {

using test::kFullToken;
using test::messageEvent;
using test::sealedData;

const std::string kJoin = R"({"accessToken":"acc-1","mode":"chat","displayName":"Ana"})";

// One scripted answer to a feed request.
struct Connection {
    long status = 200;
    std::vector<std::string> pieces;
    bool fails = false;  // the transfer breaks after the pieces
};

// A session answering the join with `joinBody` and each feed request with the next connection;
// when none is left it stops the run, as a cancelled screen would.
class FakeSession {
public:
    FakeSession(std::string joinBody, std::vector<Connection> connections, std::stop_source& stop)
        : shared_(std::make_shared<Shared>()) {
        shared_->joinBody = std::move(joinBody);
        shared_->connections = std::move(connections);
        shared_->stop = &stop;
    }

    ServiceSession session() const {
        ServiceSession s;
        s.origin = "https://service.test";
        s.data = [shared = shared_](HttpRequest request, std::stop_token) {
            shared->record(request);
            return HttpReply{200, shared->joinBody};
        };
        s.streamed = [shared = shared_](HttpRequest request, const ServiceSession::StatusSink& onStatus,
                                        const ServiceSession::DataSink& onData, std::stop_token) -> std::optional<long> {
            const std::size_t feed = shared->record(request) - 2;  // the join came first
            if (feed >= shared->connections.size()) {
                shared->stop->request_stop();
                throw TransportError(TransportError::Kind::cancelled);
            }
            const Connection& c = shared->connections[feed];
            if (!onStatus(c.status, std::nullopt)) throw TransportError(TransportError::Kind::cancelled);
            for (const std::string& piece : c.pieces) {
                if (!onData(piece)) throw TransportError(TransportError::Kind::cancelled);
            }
            if (c.fails) throw TransportError(TransportError::Kind::connectionLost);
            return c.status;
        };
        return s;
    }

    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->requests;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::string joinBody;
        std::vector<Connection> connections;
        std::vector<HttpRequest> requests;
        std::stop_source* stop = nullptr;
        std::size_t record(const HttpRequest& request) {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            return requests.size();
        }
    };
    std::shared_ptr<Shared> shared_;
};

struct ReaderRun {
    std::vector<std::string> reports;
    std::vector<HttpRequest> requests;
    std::vector<double> waits;
};

ReaderRun runReader(const std::string& joinBody, std::vector<Connection> connections,
              const std::string& token = kFullToken) {
    std::stop_source stop;
    FakeSession fake(joinBody, std::move(connections), stop);
    test::RecordingSleep sleep;
    test::ReaderRecord record;
    sseReader(token, CryptoEngine::live(), fake.session(), sleep.sleep(), Clock::testValue(), record.events(),
              stop.get_token());
    return ReaderRun{record.reports(), fake.requests(), sleep.waits()};
}

std::optional<std::string> header(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

const std::string kFeedUrl = "https://service.test/api/stream/" + kFullToken + "/events?at=acc-1";

TEST(SseLineSplitter, SplitsAtEveryKindOfBreakAcrossPieces) {
    const struct {
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        {{"a\r", "\nb\n"}, {"a", "b"}},                 // CRLF split across pieces is one break
        {{"a\rb\r\n\r\n"}, {"a", "b", ""}},             // lone CR, CRLF, empty line kept
        {{"a\r", "\r\n"}, {"a", ""}},                   // CR, then a CRLF of its own
        {{"da", "ta: \xC3", "\xA9!\n"}, {"data: \xC3\xA9!"}},  // a UTF-8 character split across pieces
        {{"\n\n", "tail"}, {"", ""}},                   // an unfinished line is held back
    };
    for (const auto& c : cases) {
        SseLineSplitter splitter;
        std::vector<std::string> lines;
        for (const std::string& piece : c.pieces) {
            splitter.feed(
                piece,
                [&](std::string_view line) {
                    lines.emplace_back(line);
                    return true;
                },
                [] { ADD_FAILURE(); });
        }
        EXPECT_EQ(lines, c.lines) << c.pieces.front();
    }
}

TEST(SseLineSplitter, SkipsALineBeyondTheCapAndReadsOn) {
    constexpr std::size_t kCap = SseLineSplitter::kMaxLineLength;
    const std::string full(kCap, 'x');
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;  // short lines as they are, others by size; "skipped" for a report
    } cases[] = {
        {"a line of the cap, whole", {"a\n" + full + "\n"}, {"a", "1048576 bytes"}},
        {"a line of the cap, in pieces", {"a\n" + full.substr(1), "x", "\r", "\n"}, {"a", "1048576 bytes"}},
        {"one more, whole", {"a\n" + full + "x\nb\n"}, {"a", "skipped", "b"}},
        {"one more, its end in later pieces", {"a\n" + full + "x", "yz\r", "\nb\n"}, {"a", "skipped", "b"}},
        {"one more, in pieces", {"a\n", full, "x", "y\n", "b\n"}, {"a", "skipped", "b"}},
        {"held, then beyond", {full.substr(10), "0123456789", "x\rb\n"}, {"skipped", "b"}},
        {"two in a row", {full + "x\n" + full + "y\r\nc\n"}, {"skipped", "skipped", "c"}},
        {"unfinished across pieces", {full + "x", "b\n", "c\n"}, {"skipped", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SseLineSplitter splitter;
        std::vector<std::string> lines;
        const auto onLine = [&](std::string_view line) {
            lines.push_back(line.size() <= 16 ? std::string(line) : std::to_string(line.size()) + " bytes");
            return true;
        };
        for (const std::string& piece : c.pieces) {
            EXPECT_EQ(splitter.feed(piece, onLine, [&] { lines.emplace_back("skipped"); }),
                      SseLineSplitter::Fed::taken);
        }
        EXPECT_EQ(lines, c.lines);
        // A new connection starts clean, also in the middle of a skipped line.
        splitter.feed(full + "x", onLine, [] {});
        splitter.reset();
        lines.clear();
        splitter.feed("b\n", onLine, [] { ADD_FAILURE(); });
        EXPECT_EQ(lines, std::vector<std::string>{"b"});
    }
}

TEST(SseLineSplitter, AHeldLineReachesTheEventWithoutACopy) {
    SseLineSplitter splitter;
    SseEventAssembler assembler;
    const std::string data(1000, 'd');
    const char* held = nullptr;
    std::optional<SseEvent> event;
    const auto onLine = [&](auto&& line) {
        if constexpr (std::is_same_v<std::decay_t<decltype(line)>, std::string>) {
            if (line.starts_with("data: ")) held = line.data();
        }
        if (auto e = assembler.line(std::forward<decltype(line)>(line))) event = std::move(e);
        return true;
    };
    splitter.feed("id: 1\ndata: " + data.substr(0, 10), onLine, [] { ADD_FAILURE(); });
    splitter.feed(data.substr(10) + "\n\n", onLine, [] { ADD_FAILURE(); });
    ASSERT_TRUE(event);
    EXPECT_EQ(*event, (SseEvent{1, data}));
    ASSERT_NE(held, nullptr) << "the data line began in the first piece";
    EXPECT_EQ(event->data.data(), held);
}

TEST(SseEventAssembler, KeepsTheLastIdAndDataLines) {
    const struct {
        std::vector<std::string> lines;
        std::optional<SseEvent> event;
    } cases[] = {
        {{"id: 7", "data: x", ""}, SseEvent{7, "x"}},
        {{"id:7", "data: x", ""}, SseEvent{std::nullopt, "x"}},      // no space: ignored
        {{"data: one", "data: two", ""}, SseEvent{std::nullopt, "two"}},
        {{"id: 7", "id: seven", "data: x", ""}, SseEvent{std::nullopt, "x"}},
        {{"id: -3", "data: x", ""}, SseEvent{-3, "x"}},
        {{"id: +5", "data: x", ""}, SseEvent{5, "x"}},
        {{"id: 9223372036854775808", "data: x", ""}, SseEvent{std::nullopt, "x"}},  // beyond int64
        {{"id: 1", "data:x", ": comment", ""}, std::nullopt},        // no data line
        // "<drop>": a line beyond the cap; the event it is part of gives nothing, the next one counts.
        {{"id: 7", "data: x", "<drop>", "data: y", "id: 8", ""}, std::nullopt},
        {{"<drop>", "id: 7", "data: x", "", "data: y", ""}, SseEvent{std::nullopt, "y"}},
    };
    for (const auto& c : cases) {
        SseEventAssembler assembler;
        std::optional<SseEvent> event;
        for (const std::string& line : c.lines) {
            if (line == "<drop>") assembler.dropEvent();
            else event = assembler.line(line);
        }
        EXPECT_EQ(event, c.event) << c.lines.front();
    }
}

TEST(SseReader, ReconnectsAfterTheLastDeliveredId) {
    const struct {
        const char* name;
        Connection first;
        std::vector<std::string> reports;
        std::optional<std::string> since;  // of the second feed request
        std::vector<double> waits;
    } cases[] = {
        {"id 7", {200, {messageEvent(1, "hi", 7)}}, {"message 7 1 hi -"}, "7", {0.5}},
        {"no id", {200, {messageEvent(4, "hi")}}, {"message 4 4 hi -"}, std::nullopt, {0.5}},
        {"id -3", {200, {messageEvent(2, "hi", -3)}}, {"message -3 2 hi -"}, std::nullopt, {0.5}},
        {"server error", {500, {messageEvent(2, "hi", 5)}}, {"feed failed", "feed restored"}, std::nullopt, {2.0}},
        {"rate limited", {429, {}}, {"feed failed", "feed restored"}, std::nullopt, {2.0}},
        {"broken transfer", {200, {messageEvent(1, "hi", 3)}, true},
         {"message 3 1 hi -", "feed failed", "feed restored"}, "3", {2.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReaderRun run = runReader(kJoin, {c.first, Connection{200, {}}});
        std::vector<std::string> reports{"joined acc-1 chat Ana"};
        reports.insert(reports.end(), c.reports.begin(), c.reports.end());
        EXPECT_EQ(run.reports, reports);
        ASSERT_EQ(run.requests.size(), 4u);  // join, two feeds, the one that found the run stopped
        EXPECT_EQ(run.requests[1].url, kFeedUrl);
        EXPECT_FALSE(header(run.requests[1], "Last-Event-ID"));
        const std::string expected = c.since ? kFeedUrl + "&since=" + *c.since : kFeedUrl;
        EXPECT_EQ(run.requests[2].url, expected);
        EXPECT_EQ(header(run.requests[2], "Last-Event-ID"), c.since);
        std::vector<double> waits = c.waits;
        waits.push_back(0.5);  // after the second, empty feed
        EXPECT_EQ(run.waits, waits);
    }
}

TEST(SseReader, AnEventWithALineBeyondTheCapIsDroppedAndReadingGoesOn) {
    const std::string endless = std::string(SseLineSplitter::kMaxLineLength, 'a');
    const struct {
        const char* name;
        std::vector<std::string> pieces;
    } cases[] = {
        {"in one piece", {"id: 5\ndata: {\"enc\":\"" + endless + "\"}\n\n"}},
        {"in pieces", {"id: 5\ndata: {", endless, "\"}\n\n"}},
        {"after the data line", {"id: 5\ndata: " + sealedData(5, "lost") + "\n: " + endless + "\n\n"}},
        {"before the id and data lines", {": " + endless + "\r\nid: 5\ndata: " + sealedData(5, "lost") + "\n\n"}},
        {"before a data line held across pieces", {": " + endless + "\nid: 5\ndata: {", sealedData(5, "lost").substr(1) + "\n\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pieces = c.pieces;
        pieces.push_back(messageEvent(6, "read on"));  // on the same connection, without an id
        const ReaderRun run = runReader(kJoin, {Connection{200, pieces}, Connection{200, {messageEvent(7, "next", 7)}}});
        EXPECT_EQ(run.reports,
                  (std::vector<std::string>{"joined acc-1 chat Ana", "message 6 6 read on -", "message 7 7 next -"}));
        ASSERT_EQ(run.requests.size(), 4u);
        EXPECT_EQ(run.requests[2].url, kFeedUrl);  // the dropped event's id 5 is not a resume point
        EXPECT_EQ(run.waits, (std::vector<double>{0.5, 0.5}));  // normal ends only
    }
}

TEST(SseReader, AFeedTheServiceRefusesEndsTheRun) {
    for (long status : {401L, 403L, 404L, 410L}) {
        const ReaderRun run = runReader(kJoin, {Connection{status, {messageEvent(1, "hi", 1)}}});
        EXPECT_EQ(run.reports, (std::vector<std::string>{"joined acc-1 chat Ana", "ended false"})) << status;
        EXPECT_EQ(run.requests.size(), 2u) << status;
        EXPECT_TRUE(run.waits.empty()) << status;
    }
}

TEST(SseReader, JoinsOnceAndReadsTheReply) {
    const ReaderRun run = runReader(kJoin, {});
    ASSERT_GE(run.requests.size(), 1u);
    const HttpRequest& join = run.requests[0];
    EXPECT_EQ(join.method, "POST");
    EXPECT_EQ(join.url, "https://service.test/api/stream/" + kFullToken + "/join");
    EXPECT_EQ(header(join, "Content-Type"), "application/json");
    EXPECT_EQ(std::get<std::string>(join.body), "{}");

    const struct {
        std::string body;
        std::vector<std::string> reports;
    } joins[] = {
        {R"({"accessToken":"a","mode":"CHAT"})", {"joined a broadcast -"}},
        {R"({"accessToken":"a","userNum":3,"displayName":null})", {"joined a broadcast -"}},
    };
    for (const auto& j : joins) {
        EXPECT_EQ(runReader(j.body, {}).reports, j.reports) << j.body;
    }
}

TEST(SseReader, DispatchesMessagesAndEndsOnlyOnItsOwnEvents) {
    const std::string sealed = sealedData(1, "x");
    const std::string fields = sealed.substr(1, sealed.size() - 2);  // "enc":..,"iv":..,"seq":1
    const struct {
        std::string event;
        std::vector<std::string> reports;
    } cases[] = {
        {"data: {\"type\":\"closed\"," + fields + "}\n\n", {"ended false"}},
        {"data: {\"type\":\"expired\"}\n\n", {"ended true"}},
        {"data: {\"type\":\"typing\"," + fields + "}\n\n", {}},
        {"data: {\"enc\":\"00\",\"seq\":1}\n\n", {}},                           // no iv
        {"data: " + sealedData(1, "x", std::string(32, 'a')) + "\n\n", {}},     // another key
        {"data: {\"seq\":1.5}\n\n", {}},
        {"data: not json\n\n", {}},
        {"data: " + sealedData(9, "hello", test::kSecret, "Bo") + "\n\n", {"message 9 9 hello Bo"}},
    };
    for (const auto& c : cases) {
        // A message after the event shows that reading went on (unless the stream ended).
        const ReaderRun run = runReader(kJoin, {Connection{200, {c.event, messageEvent(20, "after")}}});
        std::vector<std::string> reports{"joined acc-1 chat Ana"};
        reports.insert(reports.end(), c.reports.begin(), c.reports.end());
        if (c.reports.empty() || c.reports.front().starts_with("message")) reports.push_back("message 20 20 after -");
        EXPECT_EQ(run.reports, reports) << c.event;
    }
}

TEST(SseReader, AStopInTheMiddleOfAnEventSendsNothing) {
    std::stop_source stop;
    Gate held;
    test::RecordingSleep sleep;
    test::ReaderRecord record;
    ServiceSession session;
    session.origin = "https://service.test";
    session.data = [](HttpRequest, std::stop_token) { return HttpReply{200, kJoin}; };
    session.streamed = [held](HttpRequest, const ServiceSession::StatusSink& onStatus,
                              const ServiceSession::DataSink& onData, std::stop_token token) -> std::optional<long> {
        onStatus(200, std::nullopt);
        std::string event = messageEvent(1, "late", 1);
        onData(event.substr(0, event.size() - 1));  // everything but the closing empty line
        held.wait(token);
        if (!onData("\n")) throw TransportError(TransportError::Kind::cancelled);
        return 200;
    };
    std::thread reader([&] {
        sseReader(kFullToken, CryptoEngine::live(), session, sleep.sleep(), Clock::testValue(), record.events(),
                  stop.get_token());
    });
    ASSERT_TRUE(held.waitForArrivals());
    stop.request_stop();
    held.open();
    reader.join();
    EXPECT_EQ(record.reports(), std::vector<std::string>{"joined acc-1 chat Ana"});
    EXPECT_TRUE(sleep.waits().empty());
}

}  // namespace sse_reader_test
}  // namespace
}  // namespace tess
