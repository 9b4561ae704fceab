#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/api/ServiceSession.h"
#include "core/api/TransportError.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/store/EffectPool.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "core/streams/StreamHistoryClient.h"
#include "core/streams/StreamsTabFeature.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {

using Feature = StreamsTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Create = StreamCreateFeature;
using Watch = StreamWatchFeature;

constexpr double kNow = 1767225600.75;  // 2026-01-01T00:00:00Z and a fraction
const std::string kOtherToken = std::string(32, '1') + std::string(32, '2');

Create::Created created(const std::string& tokenId = test::kTokenId) {
    return Create::Created{PendingStream{tokenId, test::kSecret},
                           CreateStreamResponse{true, "2026-01-01 01:00:00", "https://tessarin.net", "broadcast"}};
}

class TabTest : public ::testing::Test {
protected:
    Dependencies deps() {
        Dependencies d = Dependencies::test();
        d.set(history);
        d.set(Clock{[] { return kNow; }});
        d.set(session);
        d.set(sleep.sleep());
        d.set(CryptoEngine::live());
        return d;
    }
    std::unique_ptr<TestStore<State, Action>> store(State initial = {}) {
        return std::make_unique<TestStore<State, Action>>(std::move(initial), &Feature::reduce, deps(),
                                                          test::gtestFailure());
    }

    std::mutex mutex;
    std::vector<LocalStream> saved;
    Gate savedGate;
    StreamHistoryClient history = [this] {
        StreamHistoryClient h = StreamHistoryClient::mock();
        h.save = [this](const LocalStream& s) {
            std::lock_guard lock(mutex);
            saved.push_back(s);
            savedGate.open();
        };
        return h;
    }();
    ServiceSession session = ServiceSession::testValue();
    test::RecordingSleep sleep;
};

TEST_F(TabTest, ACreationReplyBecomesTheFirstEntry) {
    const struct {
        std::string typed;
        std::optional<std::string> title;
    } cases[] = {
        {" \t Launch  day \u3000", "Launch  day"},
        {" \t ", std::nullopt},
        {"\nNotes ", "\nNotes"},  // line breaks stay
    };
    for (const auto& c : cases) {
        saved.clear();
        State initial;
        initial.streams = {LocalStream{kOtherToken.substr(0, 32), kOtherToken.substr(32), {}, "x", "y"}};
        initial.streamCreate.title = c.typed;
        initial.streamCreate.isLoading = true;
        auto s = store(initial);
        const LocalStream entry{test::kTokenId, test::kSecret, c.title, "2026-01-01 01:00:00", "2026-01-01T00:00:00Z"};
        s->send(Feature::StreamCreate{Create::CreateResponse{Result<Create::Created, TessAPIError>::success(created())}},
                [&](State& st) {
                    st.streamCreate.isLoading = false;
                    st.streamCreate.createdStream = created().stream;
                    st.streams.insert(st.streams.begin(), entry);
                });
        ASSERT_TRUE(savedGate.waitUntilOpen());
        s->finish();
        EXPECT_EQ(saved, std::vector<LocalStream>{entry});
    }
}

TEST_F(TabTest, TheCreatedStreamIsSavedEvenWhenTheAppQuitsDuringTheSave) {
    Gate held;
    history.save = [this, held](const LocalStream& s) {
        held.wait();  // still writing when the quit comes
        std::lock_guard lock(mutex);
        saved.push_back(s);
    };
    auto pool = std::make_shared<EffectPool>();
    {
        State initial;
        initial.streamCreate.isLoading = true;
        Store<State, Action> live(initial, &Feature::reduce, deps(), std::make_shared<ManualExecutor>(),
                                  {.pool = pool, .onEffectError = {}});
        live.send(Feature::StreamCreate{Create::CreateResponse{Result<Create::Created, TessAPIError>::success(created())}});
        ASSERT_TRUE(held.waitForArrivals());
    }  // the screens and their stores go first: every effect of the tab is cancelled
    std::thread quit([&] { EXPECT_TRUE(pool->shutdown(std::chrono::seconds(60))); });
    held.open();
    quit.join();  // returns only once the save has ended
    std::lock_guard lock(mutex);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].secret, test::kSecret);
}

TEST_F(TabTest, DismissingTheCreatedStreamOpensItOnlyWhenListed) {
    const LocalStream listed{test::kTokenId, test::kSecret, "Launch", "x", "y"};
    for (bool isListed : {true, false}) {
        State initial;
        if (isListed) initial.streams = {listed};
        initial.showingCreate = true;
        initial.streamCreate.createdStream = created().stream;
        auto s = store(initial);
        s->send(Feature::StreamCreate{Create::Dismiss{}}, [&](State& st) {
            st.showingCreate = false;
            st.streamCreate = Create::State{};
            if (isListed) {
                st.showingWatch = true;
                st.watchState = Watch::State(listed.fullToken(), "Launch");
            }
        });
    }
}

TEST_F(TabTest, ALinkThatIsNotATokenOpensAnEndedStream) {
    auto s = store();
    s->send(Feature::OpenDeepLink{"../../api/account"}, [](State& st) {
        st.showingWatch = true;
        st.watchState = Watch::State("../../api/account", std::nullopt);
        st.watchState.isClosed = true;
        st.watchState.errorMessage = std::string(Watch::kInvalidTokenMessage);
    });
}

TEST_F(TabTest, OpeningAnotherStreamStopsTheOldReaderAndJoinsTheNewOne) {
    Gate held;
    std::mutex joinsMutex;
    std::vector<std::string> joins;
    session.origin = "https://service.test";
    session.data = [&](HttpRequest request, std::stop_token) {
        std::lock_guard lock(joinsMutex);
        joins.push_back(request.url);
        return HttpReply{200, R"({"accessToken":"acc"})"};
    };
    session.streamed = [held](HttpRequest request, const ServiceSession::StatusSink& onStatus,
                              const ServiceSession::DataSink& onData, std::stop_token stop) -> std::optional<long> {
        onStatus(200);
        if (request.url.find(test::kFullToken) != std::string::npos) {
            held.wait(stop);  // the old stream's message comes only after the switch
            onData(test::messageEvent(1, "old", 1));
        }
        Gate().wait(stop);
        throw TransportError(TransportError::Kind::cancelled);
    };
    auto s = store();
    const LocalStream first{test::kTokenId, test::kSecret, "First", "x", "y"};
    const LocalStream second{kOtherToken.substr(0, 32), kOtherToken.substr(32), "Second", "x", "y"};
    s->send(Feature::OpenStream{first}, [&](State& st) {
        st.showingWatch = true;
        st.watchState = Watch::State(first.fullToken(), "First");
    });
    s->send(Feature::StreamWatch{Watch::OnAppear{}});
    s->receive(Feature::StreamWatch{Watch::SseJoined{"acc", StreamMode::broadcast, std::nullopt}}, [](State& st) {
        st.watchState.isConnected = true;
        st.watchState.accessToken = "acc";
    });
    ASSERT_TRUE(held.waitForArrivals());
    s->send(Feature::OpenStream{second}, [&](State& st) { st.watchState = Watch::State(second.fullToken(), "Second"); });
    held.open();
    s->receive(Feature::StreamWatch{Watch::OnAppear{}});
    s->receive(Feature::StreamWatch{Watch::SseJoined{"acc", StreamMode::broadcast, std::nullopt}}, [](State& st) {
        st.watchState.isConnected = true;
        st.watchState.accessToken = "acc";
    });
    s->send(Feature::DismissWatch{}, [](State& st) {
        st.showingWatch = false;
        st.watchState = Watch::State(std::string(), std::nullopt);
    });
    s->finish();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_NE(joins[1].find(second.fullToken()), std::string::npos);
}

TEST_F(TabTest, LoadsTheHistoryOnceAndWritesEveryChange) {
    std::vector<std::string> calls;
    history.load = [] { return std::vector<LocalStream>{LocalStream{test::kTokenId, test::kSecret, {}, "x", "y"}}; };
    Gate written;
    history.delete_ = [&, written](const std::string& id) {
        calls.push_back("delete " + id);
        written.open();
    };
    auto s = store();
    s->send(Feature::OnAppear{}, [](State& st) { st.isLoaded = true; });
    s->send(Feature::OnAppear{});
    s->receive(Feature::StreamsLoaded{history.load()}, [&](State& st) { st.streams = history.load(); });
    s->send(Feature::DeleteStream{test::kTokenId}, [](State& st) { st.streams.clear(); });
    ASSERT_TRUE(written.waitUntilOpen());
    s->finish();
    EXPECT_EQ(calls, std::vector<std::string>{"delete " + test::kTokenId});
}

}  // namespace
}  // namespace tess
