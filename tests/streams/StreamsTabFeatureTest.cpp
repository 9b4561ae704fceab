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
#include "core/api/CreateStreamRequest.h"
#include "core/streams/StreamHistoryClient.h"
#include "core/streams/StreamsTabFeature.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace streams_tab_feature_test {

using Feature = StreamsTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Create = StreamCreateFeature;
using Watch = StreamWatchFeature;

constexpr double kNow = 1767225600.75;  // 2026-01-01T00:00:00Z and a fraction
const std::string kOtherToken = std::string(32, '1') + std::string(32, '2');

const CreateStreamResponse kReply{true, "2026-01-01 01:00:00", "https://tessarin.net", "broadcast"};

// The entry a creation at kNow saves, with the title it was made with.
LocalStream entryFor(std::optional<std::string> title, const std::string& tokenId = test::kTokenId) {
    return LocalStream{tokenId, test::kSecret, std::move(title), kReply.expiresAt, "2026-01-01T00:00:00Z"};
}

Create::Created created(const std::string& tokenId = test::kTokenId, std::optional<std::string> title = {}) {
    return Create::Created{PendingStream{tokenId, test::kSecret}, kReply, entryFor(std::move(title), tokenId)};
}

Feature::StreamCreate createdReply(const Create::Created& c) {
    return Feature::StreamCreate{Create::CreateResponse{Result<Create::Created, TessAPIError>::success(c)}};
}

class TabTest : public ::testing::Test {
protected:
    Dependencies deps() {
        Dependencies d = Dependencies::test();
        d.set(history);
        d.set(Clock{[] { return kNow; }});
        d.set(session);
        d.set(sleep.sleep());
        d.set(crypto);
        d.set(api);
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
        h.save = [this](const LocalStream& s, std::stop_token) {
            std::lock_guard lock(mutex);
            saved.push_back(s);
            savedGate.open();
        };
        return h;
    }();
    ServiceSession session = ServiceSession::testValue();
    test::RecordingSleep sleep;
    CryptoEngine crypto = [] {
        CryptoEngine c = CryptoEngine::live();
        c.generateTokenPair = [] { return TokenPair{test::kTokenId, test::kSecret}; };
        return c;
    }();
    std::mutex requestsMutex;
    std::vector<CreateStreamRequest> requests;
    APIClient api = [this] {
        APIClient a = APIClient::unimplementedValue();
        a.createStream = [this](const CreateStreamRequest& request, std::stop_token) {
            std::lock_guard lock(requestsMutex);
            requests.push_back(request);
            return kReply;
        };
        return a;
    }();
};

TEST_F(TabTest, ACreationIsSavedAndBecomesTheFirstEntry) {
    const struct {
        std::string typed;
        std::optional<std::string> title;
    } cases[] = {
        {" \t Launch  day \u3000", "Launch  day"},
        {" \t ", std::nullopt},
        {"\nNotes ", "\nNotes"},  // line breaks stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        saved.clear();
        requests.clear();
        State initial;
        initial.streams = {LocalStream{kOtherToken.substr(0, 32), kOtherToken.substr(32), {}, "x", "y"}};
        initial.streamCreate.title = c.typed;
        auto s = store(initial);
        s->send(Feature::StreamCreate{Create::CreateTapped{}}, [](State& st) { st.streamCreate.isLoading = true; });
        // The title typed after the tap reaches neither the service nor the entry.
        s->send(Feature::StreamCreate{Create::Binding::set(&Create::State::title, "later")},
                [](State& st) { st.streamCreate.title = "later"; });
        s->receive(createdReply(created(test::kTokenId, c.title)), [&](State& st) {
            st.streamCreate.isLoading = false;
            st.streamCreate.createdStream = created().stream;
            st.streams.insert(st.streams.begin(), entryFor(c.title));
        });
        s->finish();
        EXPECT_EQ(saved, std::vector<LocalStream>{entryFor(c.title)});  // once, by the creation itself
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, c.title);
    }
}

// The stream exists, so it is listed and its face shows with its link, the only lasting copy of
// its secret now, and says so.
TEST_F(TabTest, ACreationTheHistoryCouldNotKeepSaysSo) {
    history.save = [](const LocalStream&, std::stop_token) { throw std::runtime_error("disk full"); };
    auto s = store();
    s->send(Feature::StreamCreate{Create::CreateTapped{}}, [](State& st) { st.streamCreate.isLoading = true; });
    Create::Created notKept = created();
    notKept.historyError = Create::historyFailureMessage("disk full");
    EXPECT_EQ(*notKept.historyError,
              "This stream could not be kept in the stream history (disk full). Copy or share its link now: this "
              "device keeps no other copy of it.");
    s->receive(createdReply(notKept), [&](State& st) {
        st.streamCreate.isLoading = false;
        st.streamCreate.createdStream = created().stream;
        st.streamCreate.historyError = notKept.historyError;
        st.streams.insert(st.streams.begin(), entryFor(std::nullopt));
    });
    s->finish();
}

TEST_F(TabTest, ACreationOnceSentIsSavedEvenWhenTheAppQuits) {
    // Held at the service's reply, then at the save: either way the store is gone, every effect
    // cancelled, and the quit waits for the entry to be written.
    for (const bool atTheRequest : {true, false}) {
        SCOPED_TRACE(atTheRequest ? "at the request" : "at the save");
        saved.clear();
        Gate held;
        api.createStream = [held, atTheRequest](const CreateStreamRequest&, std::stop_token stop) {
            // A stop reaching the request would give it up, as the live client does.
            if (atTheRequest && !held.wait(stop)) throw TransportError(TransportError::Kind::cancelled);
            return kReply;
        };
        history.save = [this, held, atTheRequest](const LocalStream& s, std::stop_token) {
            if (!atTheRequest) held.wait();
            std::lock_guard lock(mutex);
            saved.push_back(s);
        };
        auto pool = std::make_shared<EffectPool>();
        {
            Store<State, Action> live(State{}, &Feature::reduce, deps(), std::make_shared<ManualExecutor>(),
                                      {.pool = pool, .onEffectError = {}});
            live.send(Feature::StreamCreate{Create::CreateTapped{}});
            ASSERT_TRUE(held.waitForArrivals());
        }
        std::thread quit([&] { EXPECT_TRUE(pool->shutdown(std::chrono::seconds(60))); });
        held.open();
        quit.join();  // returns only once the save has ended
        std::lock_guard lock(mutex);
        EXPECT_EQ(saved, std::vector<LocalStream>{entryFor(std::nullopt)});
    }
}

TEST_F(TabTest, AStreamCreatedBeforeTheFirstReadLandsIsListedAndOpens) {
    Gate read;
    const LocalStream older{kOtherToken.substr(0, 32), kOtherToken.substr(32), "Older", "x", "y"};
    history.load = [read, older] {
        read.wait();
        return std::vector<LocalStream>{older};  // read before the new stream was saved
    };
    auto s = store();
    s->send(Feature::OnAppear{}, [](State& st) { st.isLoaded = true; });
    ASSERT_TRUE(read.waitForArrivals());
    s->send(Feature::CreateTapped{}, [](State& st) { st.showingCreate = true; });
    s->send(Feature::StreamCreate{Create::Binding::set(&Create::State::title, "New")},
            [](State& st) { st.streamCreate.title = "New"; });
    s->send(Feature::StreamCreate{Create::CreateTapped{}}, [](State& st) { st.streamCreate.isLoading = true; });
    s->receive(createdReply(created(test::kTokenId, "New")), [&](State& st) {
        st.streamCreate.isLoading = false;
        st.streamCreate.createdStream = created().stream;
        st.streams = {entryFor("New")};
    });
    read.open();
    s->receive(Feature::StreamsLoaded{{older}}, [&](State& st) { st.streams = {entryFor("New"), older}; });
    // "Done — Start Watching"
    s->send(Feature::StreamCreate{Create::Dismiss{}}, [&](State& st) {
        st.showingCreate = false;
        st.streamCreate = Create::State{};
        st.showingWatch = true;
        st.watchState = Watch::State(entryFor("New").fullToken(), "New");
    });
}

TEST_F(TabTest, AStreamTheFirstReadFoundBeforeItsReplyIsListedOnce) {
    // The creation saves, the first read lands holding what it saved, then the reply comes.
    Gate read;
    Gate reply;
    const LocalStream older{kOtherToken.substr(0, 32), kOtherToken.substr(32), "Older", "x", "y"};
    history.load = [this, read, older] {
        read.wait();
        std::lock_guard lock(mutex);
        std::vector<LocalStream> file = saved;
        file.push_back(older);
        return file;
    };
    history.save = [this, reply](const LocalStream& s, std::stop_token) {
        {
            std::lock_guard lock(mutex);
            saved.push_back(s);
        }
        reply.wait();
    };
    auto s = store();
    s->send(Feature::OnAppear{}, [](State& st) { st.isLoaded = true; });
    ASSERT_TRUE(read.waitForArrivals());
    s->send(Feature::StreamCreate{Create::CreateTapped{}}, [](State& st) { st.streamCreate.isLoading = true; });
    ASSERT_TRUE(reply.waitForArrivals());
    read.open();
    s->receive(Feature::StreamsLoaded{{entryFor(std::nullopt), older}},
               [&](State& st) { st.streams = {entryFor(std::nullopt), older}; });
    reply.open();
    s->receive(createdReply(created()), [&](State& st) {
        st.streamCreate.isLoading = false;
        st.streamCreate.createdStream = created().stream;
    });
    s->finish();
}

TEST_F(TabTest, TheFirstReadKeepsWhatThisSessionCreatedWithinTheCap) {
    const LocalStream mine = entryFor("Mine");
    const LocalStream mineToo = entryFor("Mine too", kOtherToken.substr(0, 32));
    std::vector<LocalStream> full;
    for (int i = 0; i < 100; ++i) {
        full.push_back(LocalStream{std::to_string(1000 + i) + std::string(28, 'a'), test::kSecret, {}, "x", "y"});
    }
    std::vector<LocalStream> fullWithMine{mine};
    fullWithMine.insert(fullWithMine.end(), full.begin(), full.end() - 1);
    const struct {
        const char* name;
        std::vector<LocalStream> listed;  // before the read lands, newest first
        std::vector<LocalStream> read;
        std::vector<LocalStream> shown;
    } cases[] = {
        {"nothing created: the read as it is", {}, full, full},
        {"the read has it already", {mine}, {full[0], mine}, {full[0], mine}},
        {"the read lacks both", {mineToo, mine}, {full[0]}, {mineToo, mine, full[0]}},
        {"the read lacks one", {mineToo, mine}, {mine, full[0]}, {mineToo, mine, full[0]}},
        {"a full read: the oldest goes", {mine}, full, fullWithMine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State initial;
        initial.streams = c.listed;
        auto s = store(initial);
        s->send(Feature::StreamsLoaded{c.read}, [&](State& st) { st.streams = c.shown; });
    }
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
        onStatus(200, std::nullopt);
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
    history.delete_ = [&, written](const std::string& id, std::stop_token) {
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

}  // namespace streams_tab_feature_test
}  // namespace
}  // namespace tess
