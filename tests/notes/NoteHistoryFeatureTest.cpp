#include "core/notes/NoteHistoryFeature.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/notes/NoteHistoryClient.h"
#include "core/store/EffectPool.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/GTestFailure.h"
#include "tests/support/HeldLock.h"

namespace tess {
namespace {
namespace note_history_feature_test {

using Feature = NoteHistoryFeature;
using State = Feature::State;
using Action = Feature::Action;
using Store = TestStore<State, Action>;
using LoadResult = Result<std::vector<LocalNote>, std::string>;

LocalNote note(std::string tokenId, std::optional<std::string> title = std::nullopt) {
    return LocalNote{std::move(tokenId), std::string(32, 'f'), std::move(title), 1, "2030-01-01 00:00:00", 1.7e9};
}

// A history client that records its calls; each operation can be made to fail.
struct FakeHistory {
    struct Shared {
        std::mutex mutex;
        int loads = 0;
        std::vector<std::string> deleted;
        int deleteAlls = 0;
        std::vector<LocalNote> stored;
        bool failLoad = false;
        bool failWrites = false;
        NoteHistoryClient::Notices notices;
        int peeks = 0;
        std::vector<NoteHistoryClient::Notices> told;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    NoteHistoryClient client() const {
        NoteHistoryClient history = NoteHistoryClient::mock();
        history.load = [s = shared] {
            std::lock_guard lock(s->mutex);
            ++s->loads;
            if (s->failLoad) throw std::runtime_error("history file is not a list of notes");
            return s->stored;
        };
        history.delete_ = [s = shared](const std::string& tokenId, std::stop_token) {
            std::lock_guard lock(s->mutex);
            s->deleted.push_back(tokenId);
            if (s->failWrites) throw std::runtime_error("disk full");
        };
        history.deleteAll = [s = shared](std::stop_token) {
            std::lock_guard lock(s->mutex);
            ++s->deleteAlls;
            if (s->failWrites) throw std::runtime_error("disk full");
        };
        history.save = [](const LocalNote&, std::stop_token) { ADD_FAILURE() << "the history feature never saves"; };
        history.notices = [s = shared] {
            std::lock_guard lock(s->mutex);
            ++s->peeks;
            return s->notices;
        };
        history.markTold = [s = shared](const NoteHistoryClient::Notices& told, std::stop_token) {
            std::lock_guard lock(s->mutex);
            s->told.push_back(told);
            std::erase_if(s->notices.keptAside, [&](const std::string& p) { return std::ranges::count(told.keptAside, p) > 0; });
            std::erase_if(s->notices.recovered, [&](const std::string& id) { return std::ranges::count(told.recovered, id) > 0; });
        };
        return history;
    }
};

Dependencies depsWith(const FakeHistory& history) {
    Dependencies deps = Dependencies::test();
    deps.set<NoteHistoryClient>(history.client());
    return deps;
}

TEST(NoteHistoryFeature, LoadsOncePerState) {
    FakeHistory history;
    history.shared->stored = {note("b"), note("a")};
    Store store(State{}, &Feature::reduce, depsWith(history), test::gtestFailure());

    store.send(Feature::OnAppear{});
    store.receive(Feature::Loaded{LoadResult::success({note("b"), note("a")})}, [](State& s) {
        s.notes = {note("b"), note("a")};
        s.isLoaded = true;
    });
    store.send(Feature::OnAppear{});
    store.send(Feature::OnAppear{});
    store.finish();
    EXPECT_EQ(history.shared->loads, 1);
}

TEST(NoteHistoryFeature, AnEmptyFileLoadsAsAnEmptyLoadedList) {
    FakeHistory history;
    Store store(State{}, &Feature::reduce, depsWith(history), test::gtestFailure());
    store.send(Feature::OnAppear{});
    store.receive(Feature::Loaded{LoadResult::success({})}, [](State& s) { s.isLoaded = true; });
}

TEST(NoteHistoryFeature, ALoadErrorIsKeptAndNotRetried) {
    FakeHistory history;
    history.shared->failLoad = true;
    Store store(State{}, &Feature::reduce, depsWith(history), test::gtestFailure());

    store.send(Feature::OnAppear{});
    store.receive(Feature::Loaded{LoadResult::failure("history file is not a list of notes")}, [](State& s) {
        s.isLoaded = true;
        s.errorMessage = "history file is not a list of notes";
    });
    store.send(Feature::OnAppear{});
    // A list arriving later replaces the notes and leaves the error in place.
    store.send(Feature::Loaded{LoadResult::success({note("a")})}, [](State& s) { s.notes = {note("a")}; });
    store.finish();
    EXPECT_EQ(history.shared->loads, 1);
}

TEST(NoteHistoryFeature, NoticesAreToldOnceTheListReadsAgainAndUsedUpOnlyOnceInTheState) {
    FakeHistory history;
    history.shared->failLoad = true;
    history.shared->notices = {{"/data/tessarin_history.json.unreadable"}, {"r1", "r2"}};
    {
        Store store(State{}, &Feature::reduce, depsWith(history), test::gtestFailure());
        store.send(Feature::OnAppear{});
        store.receive(Feature::Loaded{LoadResult::failure("history file is not a list of notes")}, [](State& s) {
            s.isLoaded = true;
            s.errorMessage = "history file is not a list of notes";
        });
    }
    EXPECT_EQ(history.shared->peeks, 0);  // not while the list is still unreadable

    history.shared->failLoad = false;
    history.shared->stored = {note("r2"), note("r1"), note("a")};
    const NoteHistoryClient::Notices first = history.shared->notices;
    for (const NoteHistoryClient::Notices& expected : {first, NoteHistoryClient::Notices{}}) {
        Store store(State{}, &Feature::reduce, depsWith(history), test::gtestFailure());
        store.send(Feature::OnAppear{});
        store.receive(Feature::Loaded{LoadResult::success({note("r2"), note("r1"), note("a")}), expected.keptAside,
                                      expected.recovered},
                      [&](State& s) {
                          s.notes = {note("r2"), note("r1"), note("a")};
                          s.isLoaded = true;
                          s.keptAsideFiles = expected.keptAside;
                          s.recoveredNotes = expected.recovered;
                      });
        store.finish();
    }
    EXPECT_EQ(history.shared->told, std::vector<NoteHistoryClient::Notices>{first});  // once, all of it
}

// A quit drops the store while the load's answer is still on its way to the main thread: the
// notices were never shown, so nothing is used up.
TEST(NoteHistoryFeature, AStoreGoneBeforeItsListArrivedUsesNoNoticeUp) {
    FakeHistory history;
    history.shared->notices = {{"/data/tessarin_history.json.unreadable"}, {"r1"}};
    {
        auto executor = std::make_shared<ManualExecutor>();
        tess::Store<State, Action> store(State{}, &Feature::reduce, depsWith(history), executor);
        store.send(Feature::OnAppear{});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (executor->pendingCount() == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(executor->pendingCount(), 1u);  // the answer, never taken
    }
    EXPECT_EQ(history.shared->peeks, 1);
    EXPECT_TRUE(history.shared->told.empty());
    EXPECT_EQ(history.shared->notices.recovered, std::vector<std::string>{"r1"});
}

// The history opened while another program holds its lock: the list and what it has to tell come
// at once, and the quit that follows is not held by the wait to use them up; they stay to be told.
TEST(NoteHistoryFeature, OpenedWhileAnotherProgramHoldsTheLockItListsAtOnceAndHoldsNoQuit) {
    testing::TempFolder data;
    const NoteHistoryClient live = NoteHistoryClient::live(data.path());
    live.save(note("a"), {});
    testing::HeldLock holder(data.path() / "tessarin_history.json.lock");
    ASSERT_TRUE(holder.held());
    std::stop_source quit;
    quit.request_stop();
    live.save(note("b"), quit.get_token());  // kept apart
    Dependencies deps = Dependencies::test();
    deps.set(live);
    auto pool = std::make_shared<EffectPool>();
    auto executor = std::make_shared<ManualExecutor>();
    {
        tess::Store<State, Action> store(State{}, &Feature::reduce, deps, executor, {pool, {}});
        store.send(Feature::OnAppear{});
        ASSERT_TRUE(executor->waitAndRunOne(std::chrono::seconds(60)));
        EXPECT_EQ(*store.state().notes, (std::vector<LocalNote>{note("b"), note("a")}));
        EXPECT_EQ(store.state().recoveredNotes, std::vector<std::string>{"b"});
    }  // the window goes, cancelling the wait to use them up
    EXPECT_TRUE(pool->shutdown(std::chrono::seconds(60)));
    EXPECT_EQ(live.notices().recovered, std::vector<std::string>{"b"});
}

TEST(NoteHistoryFeature, DeletingRemovesEveryMatchKeepsOrderAndTellsTheClient) {
    struct Row {
        const char* name;
        std::vector<LocalNote> before;
        std::string tokenId;
        std::vector<LocalNote> after;
    };
    const std::vector<Row> rows = {
        {"every match", {note("a"), note("x", "one"), note("b"), note("x", "two"), note("c")}, "x",
         {note("a"), note("b"), note("c")}},
        {"first entry", {note("a"), note("b")}, "a", {note("b")}},
        {"not listed", {note("a"), note("b")}, "zz", {note("a"), note("b")}},
        {"empty list", {}, "a", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHistory history;
        State initial;
        initial.notes = row.before;
        initial.isLoaded = true;
        Store store(initial, &Feature::reduce, depsWith(history), test::gtestFailure());
        store.send(Feature::DeleteNote{row.tokenId}, [&](State& s) { s.notes = row.after; });
        store.finish();
        EXPECT_EQ(history.shared->deleted, std::vector<std::string>{row.tokenId});
    }
}

TEST(NoteHistoryFeature, DeleteAllEmptiesTheListAndKeepsTheFlags) {
    for (const bool startsEmpty : {false, true}) {
        SCOPED_TRACE(startsEmpty);
        FakeHistory history;
        State initial;
        if (!startsEmpty) initial.notes = {note("a"), note("b")};
        initial.isLoaded = true;
        initial.errorMessage = "earlier";
        Store store(initial, &Feature::reduce, depsWith(history), test::gtestFailure());
        store.send(Feature::DeleteAll{}, [](State& s) { s.notes.mutate().clear(); });
        store.finish();
        EXPECT_EQ(history.shared->deleteAlls, 1);
    }
}

TEST(NoteHistoryFeature, FailedFileChangesAreNotReported) {
    FakeHistory history;
    history.shared->failWrites = true;
    State initial;
    initial.notes = {note("a"), note("b")};
    initial.isLoaded = true;
    Store store(initial, &Feature::reduce, depsWith(history), test::gtestFailure());
    store.send(Feature::DeleteNote{"a"}, [](State& s) { s.notes = {note("b")}; });
    store.send(Feature::DeleteAll{}, [](State& s) { s.notes.mutate().clear(); });
    store.finish();  // no action arrives, no effect left running
    EXPECT_EQ(history.shared->deleted, std::vector<std::string>{"a"});
    EXPECT_EQ(history.shared->deleteAlls, 1);
}

TEST(NoteHistoryFeature, OpenAndRevealAreLeftToTheParent) {
    State initial;
    initial.notes = {note("a", "Title")};
    initial.isLoaded = true;
    Store store(initial, &Feature::reduce, Dependencies::test(), test::gtestFailure());
    store.send(Feature::OpenNote{note("a", "Title")});
    store.send(Feature::RevealNote{note("a", "Title")});
}

}  // namespace note_history_feature_test
}  // namespace
}  // namespace tess
