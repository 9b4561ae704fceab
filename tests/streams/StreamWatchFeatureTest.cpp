#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/api/ServiceSession.h"
#include "core/api/TransportError.h"
#include "core/crypto/CryptoEngine.h"
#include "core/crypto/CryptoError.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "core/streams/StreamWatchFeature.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace stream_watch_feature_test {

using Feature = StreamWatchFeature;
using State = Feature::State;
using Action = Feature::Action;
using Outcome = Result<std::monostate, TessAPIError>;
using test::kFullToken;

// The list as the plain rule has it: drop a known id, append, stable sort by seq.
std::vector<StreamMessage> byTheRule(std::vector<StreamMessage> list, const StreamMessage& m) {
    if (std::any_of(list.begin(), list.end(), [&](const StreamMessage& held) { return held.id == m.id; })) return list;
    list.push_back(m);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
    return list;
}

struct Written {
    std::string token;
    WriteMessageRequest message;
    std::optional<std::string> accessToken;
};

class WatchTest : public ::testing::Test {
protected:
    Dependencies deps() {
        Dependencies d = Dependencies::test();
        d.set(crypto);
        d.set(api);
        d.set(session);
        d.set(sleep.sleep());
        return d;
    }

    std::unique_ptr<TestStore<State, Action>> store(State initial = State(kFullToken, "Launch")) {
        return std::make_unique<TestStore<State, Action>>(std::move(initial), &Feature::reduce, deps(),
                                                          test::gtestFailure());
    }

    CryptoEngine crypto = CryptoEngine::live();
    APIClient api = APIClient::unimplementedValue();
    ServiceSession session = ServiceSession::testValue();
    test::RecordingSleep sleep;
};

TEST_F(WatchTest, MessagesStayOrderedBySeqWithTheFirstOfEachId) {
    const struct {
        const char* name;
        std::vector<StreamMessage> arrivals;
    } cases[] = {
        {"same id: the first stays", {{1, 1, "a", {}}, {1, 2, "b", "Bo"}}},
        {"seq 3, 1, 2", {{3, 3, "c", {}}, {1, 1, "a", {}}, {2, 2, "b", {}}}},
        {"equal seq in arrival order", {{1, 5, "a", {}}, {2, 5, "b", {}}, {3, 4, "c", {}}, {4, 5, "d", {}}}},
        {"far behind", {{1, 10, "", {}}, {2, 20, "", {}}, {3, 30, "", {}}, {4, 40, "", {}}, {5, 50, "", {}}, {6, 15, "", {}}, {7, 0, "", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = store();
        std::vector<StreamMessage> expected;
        for (const StreamMessage& m : c.arrivals) {
            expected = byTheRule(expected, m);
            s->send(Feature::SseMessageReceived{m}, [&](State& st) { st.messages = expected; });
        }
    }
}

TEST_F(WatchTest, InsertionAgreesWithThePlainRuleOnManyArrivals) {
    std::mt19937_64 random(7);
    State state(kFullToken, std::nullopt);
    std::vector<StreamMessage> expected;
    for (int i = 0; i < 3000; ++i) {
        const StreamMessage m{static_cast<std::int64_t>(random() % 2500), static_cast<std::int64_t>(random() % 400),
                              std::to_string(i), {}};
        expected = byTheRule(std::move(expected), m);
        state.insertMessage(m);
    }
    EXPECT_EQ(*state.messages, expected);
}

TEST_F(WatchTest, SendTappedSendsTheTrimmedTextOnce) {
    std::mutex mutex;
    std::vector<Written> written;
    api.writeMessage = [&](const std::string& token, const WriteMessageRequest& message,
                           const std::optional<std::string>& accessToken, std::stop_token) {
        std::lock_guard lock(mutex);
        written.push_back({token, message, accessToken});
    };
    auto s = store();
    // Blank after trimming newlines too: nothing, the field keeps its text.
    s->send(Feature::Binding::set(&State::composeText, " \n\t\r\n "), [](State& st) { st.composeText = " \n\t\r\n "; });
    s->send(Feature::SendTapped{});
    s->send(Feature::Binding::set(&State::composeText, "  hello\n"), [](State& st) { st.composeText = "  hello\n"; });
    s->send(Feature::SendTapped{}, [](State& st) {
        st.composeText = "";
        st.isSending = true;
    });
    // While sending: nothing.
    s->send(Feature::Binding::set(&State::composeText, "again"), [](State& st) { st.composeText = "again"; });
    s->send(Feature::SendTapped{});
    s->receive(Feature::SendResponse{kFullToken, Outcome::success({})}, [](State& st) { st.isSending = false; });
    s->finish();

    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].token, kFullToken);
    EXPECT_EQ(written[0].accessToken, std::nullopt);  // before the join: no "?at="
    const EncryptedPayload sealed{written[0].message.encryptedContent, written[0].message.iv};
    EXPECT_EQ(CryptoEngine::live().decryptPayload(sealed, test::kSecret), "hello");  // key: the last 32
}

TEST_F(WatchTest, AFailedSendShowsTheErrorsOwnText) {
    const struct {
        std::function<void()> fail;
        TessAPIError error;
        std::string message;
    } cases[] = {
        {[] { throw CryptoError::invalidHexString(); }, TessAPIError::networkError("Invalid hex-encoded data."),
         "Invalid hex-encoded data."},
        {[] { throw TessAPIError::rateLimited(); }, TessAPIError::rateLimited(), "Too many requests. Please slow down."},
        {[] { throw TransportError(TransportError::Kind::offline); },
         TessAPIError::networkError(TransportError(TransportError::Kind::offline).what()),
         TransportError(TransportError::Kind::offline).what()},
    };
    for (const auto& c : cases) {
        crypto.encryptNote = [&](std::string_view text, std::string_view key, std::optional<std::string_view>) {
            if (c.message.starts_with("Invalid")) c.fail();
            return CryptoEngine::live().encryptNote(text, key, std::nullopt);
        };
        api.writeMessage = [&](const std::string&, const WriteMessageRequest&, const std::optional<std::string>&,
                               std::stop_token) { c.fail(); };
        auto s = store();
        s->send(Feature::Binding::set(&State::composeText, "hi"), [](State& st) { st.composeText = "hi"; });
        s->send(Feature::SendTapped{}, [](State& st) {
            st.composeText = "";
            st.isSending = true;
        });
        s->receive(Feature::SendResponse{kFullToken, Outcome::failure(c.error)}, [&](State& st) {
            st.isSending = false;
            st.errorMessage = c.message;
        });
    }
}

TEST_F(WatchTest, ClosingMarksTheStreamClosedOnlyWhenTheServiceAgrees) {
    bool refuse = true;
    api.closeStream = [&](const std::string& token, std::stop_token) {
        EXPECT_EQ(token, kFullToken);
        if (refuse) throw TessAPIError::notFound();
    };
    auto s = store();
    s->send(Feature::CloseTapped{});
    s->receive(Feature::CloseResponse{kFullToken, Outcome::failure(TessAPIError::notFound())},
               [](State& st) { st.errorMessage = "Not found."; });
    refuse = false;
    s->send(Feature::CloseTapped{});
    s->receive(Feature::CloseResponse{kFullToken, Outcome::success({})}, [](State& st) { st.isClosed = true; });
}

TEST_F(WatchTest, ATokenThatIsNotOneBuildsNoRequest) {
    for (const std::string& token : {std::string(), kFullToken.substr(1), kFullToken.substr(0, 63) + "/",
                                    kFullToken.substr(0, 63) + "g"}) {
        auto s = store(State(token, std::nullopt));
        const std::string message(Feature::kInvalidTokenMessage);
        s->send(Feature::OnAppear{}, [&](State& st) {
            st.isClosed = true;
            st.errorMessage = message;
        });
        s->send(Feature::CloseTapped{});
        s->send(Feature::Binding::set(&State::composeText, "hi"), [](State& st) { st.composeText = "hi"; });
        s->send(Feature::SendTapped{});
    }
}

// Each feed delivers `events` and then stays open until the reader is stopped.
ServiceSession heldFeed(std::vector<std::string> events) {
    ServiceSession s;
    s.origin = "https://service.test";
    s.data = [](HttpRequest, std::stop_token) {
        return HttpReply{200, R"({"accessToken":"acc","displayName":"Ana"})"};
    };
    s.streamed = [events](HttpRequest, const ServiceSession::StatusSink& onStatus,
                          const ServiceSession::DataSink& onData, std::stop_token stop) -> std::optional<long> {
        onStatus(200, std::nullopt);
        for (const std::string& e : events) onData(e);
        Gate().wait(stop);
        throw TransportError(TransportError::Kind::cancelled);
    };
    return s;
}

TEST_F(WatchTest, AppearingTwiceJoinsAgainWithoutDuplicates) {
    session = heldFeed({test::messageEvent(1, "one", 11), test::messageEvent(2, "two", 12)});
    auto s = store();
    const StreamMessage one{11, 1, "one", {}}, two{12, 2, "two", {}};
    const auto joined = [](State& st) {
        st.isConnected = true;
        st.accessToken = "acc";
        st.displayName = "Ana";
    };
    s->send(Feature::OnAppear{});
    s->receive(Feature::SseJoined{"acc", StreamMode::broadcast, "Ana"}, joined);
    s->receive(Feature::SseMessageReceived{one}, [&](State& st) { st.messages = std::vector{one}; });
    s->receive(Feature::SseMessageReceived{two}, [&](State& st) { st.messages = std::vector{one, two}; });
    s->send(Feature::OnAppear{});
    s->receive(Feature::SseJoined{"acc", StreamMode::broadcast, "Ana"});
    s->receive(Feature::SseMessageReceived{one});
    s->receive(Feature::SseMessageReceived{two});
    s->send(Feature::SseEnded{true}, [](State& st) {
        st.isClosed = true;
        st.isConnected = false;
    });
    s->finish();
}

TEST_F(WatchTest, AJoinThatCannotPassEndsTheJoiningUntilTheStreamIsOpenedAgain) {
    auto joins = std::make_shared<std::atomic<int>>(0);
    session = heldFeed({});
    session.data = [joins](HttpRequest, std::stop_token) {
        switch (joins->fetch_add(1)) {
            case 0: throw TransportError(TransportError::Kind::offline);
            case 1: return HttpReply{409, R"({"error":"Conflict"})"};
            default: return HttpReply{200, R"({"accessToken":"acc"})"};
        }
    };
    auto s = store();
    s->send(Feature::OnAppear{});
    s->receive(Feature::SseJoinFailed{"Could not connect to the server.", true},
               [](State& st) { st.errorMessage = "Could not connect to the server."; });
    // The error stays shown; the stream is not closed.
    s->receive(Feature::SseJoinFailed{"Conflict", false}, [](State& st) {
        st.errorMessage = "Conflict";
        st.isJoinAbandoned = true;
    });
    // Opening it again tries anew, and a join that is made clears the error.
    s->send(Feature::OnAppear{}, [](State& st) { st.isJoinAbandoned = false; });
    s->receive(Feature::SseJoined{"acc", StreamMode::broadcast, std::nullopt}, [](State& st) {
        st.isConnected = true;
        st.accessToken = "acc";
        st.errorMessage.reset();
    });
    s->send(Feature::OnDisappear{});
    s->finish();
}

TEST_F(WatchTest, AFailedFeedConnectionShowsConnectingUntilOneIsAcceptedAgain) {
    // Two refusals, then a feed that is accepted and delivers a message.
    auto feeds = std::make_shared<std::atomic<int>>(0);
    session = heldFeed({test::messageEvent(1, "back", 21)});
    session.streamed = [feeds, held = session.streamed](HttpRequest request, const ServiceSession::StatusSink& onStatus,
                                                        const ServiceSession::DataSink& onData,
                                                        std::stop_token stop) -> std::optional<long> {
        if (feeds->fetch_add(1) < 2) {
            if (!onStatus(503, std::string("1"))) throw TransportError(TransportError::Kind::cancelled);
            return 503;
        }
        return held(std::move(request), onStatus, onData, std::move(stop));
    };
    auto s = store();
    s->send(Feature::OnAppear{});
    s->receive(Feature::SseJoined{"acc", StreamMode::broadcast, "Ana"}, [](State& st) {
        st.isConnected = true;
        st.accessToken = "acc";
        st.displayName = "Ana";
    });
    // Once for both refusals: the status turns back to connecting and stays there.
    s->receive(Feature::SseFeedFailed{}, [](State& st) { st.isConnected = false; });
    s->receive(Feature::SseFeedRestored{}, [](State& st) { st.isConnected = true; });
    const StreamMessage back{21, 1, "back", {}};
    s->receive(Feature::SseMessageReceived{back}, [&](State& st) { st.messages = std::vector{back}; });
    s->send(Feature::OnDisappear{});
    s->finish();
    EXPECT_EQ(feeds->load(), 3);
    EXPECT_EQ(sleep.waits(), (std::vector<double>{2.0, 2.0}));
}

}  // namespace stream_watch_feature_test
}  // namespace
}  // namespace tess
