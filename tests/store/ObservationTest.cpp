#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/Tracked.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tess::storetest {
namespace {
namespace observation_test {

struct Board {
    struct State {
        std::string title;
        int unrelated = 0;
        Tracked<std::vector<int>> items;
        bool operator==(const State&) const = default;
    };
    struct Rename { std::string title; };
    struct Touch {};
    struct Append { int item = 0; };
    struct Twice { std::string title; };
    using Action = std::variant<Rename, Touch, Append, Twice>;

    static Effect<Action> reduce(State& s, const Action& a, const Dependencies&) {
        if (const auto* r = std::get_if<Rename>(&a)) s.title = r->title;
        else if (std::holds_alternative<Touch>(a)) ++s.unrelated;
        else if (const auto* ap = std::get_if<Append>(&a)) s.items.mutate().push_back(ap->item);
        else if (const auto* t = std::get_if<Twice>(&a)) {
            s.title = t->title;
            return Effect<Action>::send(Rename{t->title + "!"});
        }
        return Effect<Action>::none();
    }
};

struct ObservationTest : ::testing::Test {
    Store<Board::State, Board::Action> store{Board::State{}, &Board::reduce, Dependencies::test(),
                                             std::make_shared<ManualExecutor>()};
};

TEST_F(ObservationTest, AFieldObserverHearsOnlyChangesOfItsField) {
    std::vector<std::string> titles;
    auto subscription = store.observe([](const Board::State& s) { return s.title; },
                                      [&](const std::string& t) { titles.push_back(t); });
    store.send(Board::Rename{"a"});
    store.send(Board::Touch{});
    store.send(Board::Append{1});
    store.send(Board::Rename{"a"});
    store.send(Board::Twice{"b"}); // one batch: the observer sees where it ended
    EXPECT_EQ(titles, (std::vector<std::string>{"", "a", "b!"}));

    subscription.reset();
    store.send(Board::Rename{"c"});
    EXPECT_EQ(titles.size(), 3u);
}

TEST_F(ObservationTest, ATrackedFieldIsHandedOverWithoutACopyAndOnlyWhenWritten) {
    std::vector<const std::vector<int>*> seen;
    std::vector<std::size_t> sizes;
    auto subscription = store.observe([](const Board::State& s) -> const Tracked<std::vector<int>>& { return s.items; },
                                      [&](const std::vector<int>& items) {
                                          seen.push_back(&items);
                                          sizes.push_back(items.size());
                                      });
    store.send(Board::Touch{});
    store.send(Board::Rename{"x"});
    store.send(Board::Append{7});
    ASSERT_EQ(sizes, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(seen.back(), &store.state().items.get());
}

TEST_F(ObservationTest, AnObserverMaySendAndTheStoreCarriesOn) {
    std::vector<std::string> titles;
    auto echo = store.observe([](const Board::State& s) { return s.unrelated; }, [&](int n) {
        if (n == 1) store.send(Board::Rename{"echo"});
    });
    auto watch = store.observe([](const Board::State& s) { return s.title; },
                               [&](const std::string& t) { titles.push_back(t); });
    store.send(Board::Touch{});
    EXPECT_EQ(store.state().title, "echo");
    EXPECT_EQ(titles, (std::vector<std::string>{"", "echo"}));
}

TEST(Observation, AnObserverMayDestroyTheStore) {
    using BoardStore = Store<Board::State, Board::Action>;
    auto store = std::make_unique<BoardStore>(Board::State{}, &Board::reduce, Dependencies::test(),
                                              std::make_shared<ManualExecutor>());
    int calls = 0;
    auto closeOnTitle = store->observe([](const Board::State& s) { return s.title; }, [&](const std::string& t) {
        ++calls;
        if (t == "close") store.reset(); // a sheet dismissing itself
    });
    auto later = store->observe([](const Board::State& s) { return s.title; }, [&](const std::string&) { ++calls; });
    store->send(Board::Rename{"close"});
    EXPECT_EQ(store, nullptr);
    EXPECT_EQ(calls, 3); // both at subscription, then only the first
}

// Counts how often the state holding it is copied.
struct CopyCounter {
    std::shared_ptr<int> copies = std::make_shared<int>(0);
    CopyCounter() = default;
    CopyCounter(const CopyCounter& other) : copies(other.copies) { ++*copies; }
    CopyCounter& operator=(const CopyCounter& other) {
        copies = other.copies;
        ++*copies;
        return *this;
    }
    CopyCounter(CopyCounter&&) = default;
    CopyCounter& operator=(CopyCounter&&) = default;
    bool operator==(const CopyCounter&) const { return true; }
};

TEST(Observation, NoActionCopiesTheState) {
    struct State {
        std::string title;
        CopyCounter counter;
        bool operator==(const State&) const = default;
    };
    using Action = std::variant<Board::Rename>;
    auto reduce = [](State& s, const Action& a, const Dependencies&) {
        const std::string& title = std::get<Board::Rename>(a).title;
        s.title = title;
        if (title.ends_with("!")) return Effect<Action>::none();
        return Effect<Action>::send(Board::Rename{title + "!"});
    };
    CopyCounter counter;
    State initial;
    initial.counter = counter;
    const int afterSetup = *counter.copies;
    Store<State, Action> store(std::move(initial), reduce, Dependencies::test(), std::make_shared<ManualExecutor>());
    auto title = store.observe([](const State& s) { return s.title; }, [](const std::string&) {});
    store.send(Board::Rename{"a"}); // two actions: Rename and what it sends
    store.send(Board::Rename{"b"});
    EXPECT_EQ(*counter.copies, afterSetup);
}

TEST(Tracked, EqualityIsByValueAndEveryWriteChangesTheStamp) {
    Tracked<std::vector<int>> a(std::vector<int>{1, 2});
    Tracked<std::vector<int>> b(std::vector<int>{1, 2});
    EXPECT_EQ(a, b);
    EXPECT_NE(a.stamp(), b.stamp());
    const Tracked<std::vector<int>> copy = a;
    EXPECT_EQ(copy.stamp(), a.stamp());
    const auto before = a.stamp();
    a.mutate().push_back(3);
    EXPECT_NE(a.stamp(), before);
    EXPECT_FALSE(a == b);
}

}  // namespace observation_test
} // namespace
} // namespace tess::storetest
