#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/crypto/CryptoEngine.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "core/streams/StreamHistoryClient.h"
#include "core/streams/StreamsTabFeature.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/GTestFailure.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace stream_late_reply_test {

using Feature = StreamsTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Watch = StreamWatchFeature;
using Outcome = Result<std::monostate, TessAPIError>;
using test::ScriptedReply;

const LocalStream kStreamA{test::kTokenId, test::kSecret, "A", "x", "y"};
const LocalStream kStreamB{std::string(32, '1'), std::string(32, '2'), "B", "x", "y"};

std::string pathOf(const LocalStream& stream, const std::string& action) {
    return "/api/stream/" + stream.fullToken() + "/" + action;
}

// The tab against the TLS test service: both streams join, B's feed is the test's to fill, and
// what A is asked to do waits for the test's gate.
class LateReplyTest : public ::testing::Test {
protected:
    LateReplyTest() {
        for (const LocalStream* stream : {&kStreamA, &kStreamB}) {
            service.reply("POST", pathOf(*stream, "join"), ScriptedReply::json(200, R"({"accessToken":"acc"})"));
        }
        // A's feed stays open and silent until the reader goes away.
        service.handle("GET", pathOf(kStreamA, "events"), [](const test::RecordedRequest&) {
            ScriptedReply reply;
            reply.contentType = "text/event-stream";
            reply.feed = std::make_shared<test::EventFeed>();
            return reply;
        });
        service.handle("GET", pathOf(kStreamB, "events"), [feed = feedB](const test::RecordedRequest&) {
            ScriptedReply reply;
            reply.contentType = "text/event-stream";
            reply.feed = feed;
            return reply;
        });
    }
    ~LateReplyTest() override {
        gateA.open();  // never leave the service's thread held
        gateB.open();
        feedB->close();
    }

    // `action` of `stream` is answered with `reply` once `gate` opens.
    void holdAt(const LocalStream& stream, const std::string& action, Gate gate, ScriptedReply reply) {
        service.handle("POST", pathOf(stream, action), [gate, reply](const test::RecordedRequest&) {
            gate.wait();
            return reply;
        });
    }

    // Types `text` into the open stream's compose field and sends it.
    static void sendMessage(TestStore<State, Action>& s, const std::string& text) {
        s.send(Feature::StreamWatch{Watch::Binding::set(&Watch::State::composeText, text)},
               [&](State& st) { st.watchState.composeText = text; });
        s.send(Feature::StreamWatch{Watch::SendTapped{}}, [](State& st) {
            st.watchState.composeText = "";
            st.watchState.isSending = true;
        });
    }

    std::unique_ptr<TestStore<State, Action>> store() {
        const auto& chain = test::TestPki::shared().rsa();
        auto pinned = std::make_shared<PinnedSession>("localhost", std::vector<std::string>{chain.intermediateSpki},
                                                      chain.rootPem, std::chrono::seconds(10));
        Dependencies deps = Dependencies::test();
        deps.set(APIClient::makeLive(service.origin(), pinned));
        deps.set(ServiceSession::over(service.origin(), pinned));
        deps.set(CryptoEngine::live());
        deps.set(StreamHistoryClient::mock());
        deps.set(sleep.sleep());
        return std::make_unique<TestStore<State, Action>>(State{}, &Feature::reduce, deps, test::gtestFailure());
    }

    // Opens `stream` and lets it join.
    static void watch(TestStore<State, Action>& s, const LocalStream& stream, bool wasShowing) {
        s.send(Feature::OpenStream{stream}, [&](State& st) {
            st.showingWatch = true;
            st.watchState = Watch::State(stream.fullToken(), stream.title);
        });
        // A shown screen joins the new stream at once; a fresh one joins when it appears.
        if (wasShowing) s.receive(Feature::StreamWatch{Watch::OnAppear{}});
        else s.send(Feature::StreamWatch{Watch::OnAppear{}});
        s.receive(Feature::StreamWatch{Watch::SseJoined{"acc", StreamMode::broadcast, std::nullopt}}, [](State& st) {
            st.watchState.isConnected = true;
            st.watchState.accessToken = "acc";
        });
    }

    // B is still live: a message on its feed reaches the screen.
    void expectBDelivers(TestStore<State, Action>& s) {
        feedB->push("id: 1\ndata: " + test::sealedData(1, "still live", kStreamB.secret) + "\n\n");
        const StreamMessage message{1, 1, "still live", std::nullopt};
        s.receive(Feature::StreamWatch{Watch::SseMessageReceived{message}},
                  [&](State& st) { st.watchState.insertMessage(message); });
        s.send(Feature::DismissWatch{}, [](State& st) {
            st.showingWatch = false;
            st.watchState = Watch::State(std::string(), std::nullopt);
        });
        s.finish();
    }

    test::TestService service;
    test::RecordingSleep sleep;
    Gate gateA;
    Gate gateB;
    std::shared_ptr<test::EventFeed> feedB = std::make_shared<test::EventFeed>();
};

TEST_F(LateReplyTest, ALateCloseOfTheOtherStreamLeavesTheOpenOneLive) {
    holdAt(kStreamA, "close", gateA, ScriptedReply::json(200, R"({"success":true})"));
    auto s = store();
    watch(*s, kStreamA, false);
    s->send(Feature::StreamWatch{Watch::CloseTapped{}});
    ASSERT_TRUE(gateA.waitForArrivals(1, std::chrono::seconds(30)));
    watch(*s, kStreamB, true);
    gateA.open();
    // A's reply changes nothing on B: not closed, its reader still runs.
    s->receive(Feature::StreamWatch{Watch::CloseResponse{kStreamA.fullToken(), Outcome::success({})}});
    expectBDelivers(*s);
}

TEST_F(LateReplyTest, ALateFailedSendOfTheOtherStreamLeavesTheOpenOneAsItIs) {
    holdAt(kStreamA, "write", gateA, ScriptedReply::json(500, R"({"error":"Write failed"})"));
    holdAt(kStreamB, "write", gateB, ScriptedReply::json(200, R"({"success":true})"));
    auto s = store();
    watch(*s, kStreamA, false);
    sendMessage(*s, "to A");
    ASSERT_TRUE(gateA.waitForArrivals(1, std::chrono::seconds(30)));
    watch(*s, kStreamB, true);
    sendMessage(*s, "to B");
    ASSERT_TRUE(gateB.waitForArrivals(1, std::chrono::seconds(30)));
    gateA.open();
    // A's failure shows nowhere, and B's own send is still under way.
    s->receive(Feature::StreamWatch{
        Watch::SendResponse{kStreamA.fullToken(), Outcome::failure(TessAPIError::serverError("Write failed"))}});
    gateB.open();
    s->receive(Feature::StreamWatch{Watch::SendResponse{kStreamB.fullToken(), Outcome::success({})}},
               [](State& st) { st.watchState.isSending = false; });
    expectBDelivers(*s);
}

}  // namespace stream_late_reply_test
}  // namespace
}  // namespace tess
