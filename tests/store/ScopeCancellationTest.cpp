#include "core/store/TestStore.h"
#include "tests/store/StoreTestFeatures.h"
#include "tests/support/GTestFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tess::storetest {
namespace {
namespace scope_cancellation_test {

using test::gtestFailure;

// The sheet starts a load that waits on `call`; then `change` is sent while the load is suspended,
// and the gate opens. A cancelled load delivers nothing; a load that survives delivers Loaded(42).
struct SheetCase {
    std::string name;
    Parent::Action change;
    std::function<void(Parent::State&)> changed;
    bool survives;
};

TEST(ScopeCancellation, OptionalChildWorkEndsWhenTheChildGoesOrIsReplaced) {
    const SheetCase cases[] = {
        {"dismissed", Parent::HideSheet{}, [](Parent::State& s) { s.sheet.reset(); }, false},
        {"replaced by a fresh state", Parent::ShowFreshSheet{}, [](Parent::State& s) { s.sheet->label = ""; }, false},
        {"changed in place", Parent::RenameSheet{}, [](Parent::State& s) { s.sheet->label = "renamed"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate call;
        Parent::State initial;
        initial.sheet = Counter::State{};
        TestStore<Parent::State, Parent::Action> store(initial, &Parent::reduce, Dependencies::test(), gtestFailure());
        store.send(Parent::Sheet{Counter::Load{call}}, [](Parent::State& s) {
            s.sheet->label = "sheet;";
            s.trail = {"own saw sheet count 0"};
        });
        ASSERT_TRUE(call.waitForArrivals());
        store.send(c.change, c.changed);
        call.open();
        if (c.survives) {
            store.receive(Parent::Sheet{Counter::Loaded{42}}, [](Parent::State& s) {
                s.sheet->count = 42;
                s.sheet->label = "renamed" + std::string("sheet;");
                s.trail.push_back("own saw sheet count 42");
            });
        }
        store.finish();
    }
}

TEST(ScopeCancellation, CaseWorkEndsWhenTheCaseChangesButNotForAFreshPayloadOfTheSameCase) {
    for (const bool leaveCase : {true, false}) {
        SCOPED_TRACE(leaveCase ? "case changes" : "fresh payload of the same case");
        Gate call;
        TestStore<Root::State, Root::Action> store(Root::State{Root::SignedOut{}}, &Root::reduce, Dependencies::test(),
                                                  gtestFailure());
        store.send(Root::Out{Counter::Load{call}});
        ASSERT_TRUE(call.waitForArrivals());
        if (leaveCase) store.send(Root::SignIn{}, [](Root::State& s) { s = Root::SignedIn{}; });
        else store.send(Root::SignOutFresh{});
        call.open();
        if (!leaveCase) {
            store.receive(Root::Out{Counter::Loaded{42}},
                          [](Root::State& s) { std::get<Root::SignedOut>(s).counter.count = 42; });
        }
        store.finish();
    }
}

// A root whose signed-in case holds a Parent, to see that leaving the case also ends the work of
// the Parent's own optional child.
struct Shell {
    struct Idle {
        bool operator==(const Idle&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Idle&) { return os << "Idle"; }
    };
    using State = std::variant<Idle, Parent::State>;
    struct Main { Parent::Action action; bool operator==(const Main&) const = default; };
    struct GoIdle { bool operator==(const GoIdle&) const = default; };
    using Action = std::variant<Main, GoIdle>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps)
            .ifCaseLet<Parent::State>(&Main::action, &Parent::reduce)
            .then([](State& s, const Action& a, const Dependencies&) {
                if (std::holds_alternative<GoIdle>(a)) s = Idle{};
                return Effect<Action>::none();
            });
    }
};
std::ostream& operator<<(std::ostream& os, const Shell::Main& a) { printValue(os << "Main(", a.action); return os << ')'; }

// Starts a feed in the always-present child and a load in the sheet, both held by their gates; the
// feed's first report is already on its way to the main thread.
void startBothBelow(TestStore<Shell::State, Shell::Action>& store, const Gate& feed, const Gate& load) {
    store.send(Shell::Main{Parent::Always{Counter::Feed{feed}}},
               [](Shell::State& s) { std::get<Parent::State>(s).always.label = "always;"; });
    ASSERT_TRUE(feed.waitForArrivals());
    store.send(Shell::Main{Parent::Sheet{Counter::Load{load}}}, [](Shell::State& s) {
        auto& parent = std::get<Parent::State>(s);
        parent.sheet->label = "sheet;";
        parent.trail = {"own saw sheet count 0"};
    });
    ASSERT_TRUE(load.waitForArrivals());
}

// A signed-in case whose always-present child runs a feed and whose sheet runs a load.
class WorkBelowACase : public ::testing::Test {
protected:
    static Shell::State withSheet() {
        Parent::State main;
        main.sheet = Counter::State{};
        return Shell::State{main};
    }
    void SetUp() override { startBothBelow(store, feed, load); }

    Gate feed;
    Gate load;
    TestStore<Shell::State, Shell::Action> store{withSheet(), &Shell::reduce, Dependencies::test(), gtestFailure()};
};

TEST_F(WorkBelowACase, LeavingTheCaseEndsAllOfItAndDeliversNothingMore) {
    store.send(Shell::GoIdle{}, [](Shell::State& s) { s = Shell::Idle{}; });
    feed.open();
    load.open();
    store.finish();  // neither the report in transit nor anything later arrives
}

TEST_F(WorkBelowACase, ResettingTheAlwaysPresentChildEndsOnlyItsWork) {
    store.send(Shell::Main{Parent::ResetAlways{}}, [](Shell::State& s) { std::get<Parent::State>(s).always = {}; });
    feed.open();
    load.open();
    store.receive(Shell::Main{Parent::Sheet{Counter::Loaded{42}}}, [](Shell::State& s) {
        auto& parent = std::get<Parent::State>(s);
        parent.sheet->count = 42;
        parent.sheet->label = "sheet;sheet;";
        parent.trail.push_back("own saw sheet count 42");
    });
    store.finish();
}

TEST(ScopeCancellation, AnAlwaysPresentChildKeepsItsWorkUnlessReset) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "parent changes something else");
        Gate feed;
        TestStore<Parent::State, Parent::Action> store(Parent::State{}, &Parent::reduce, Dependencies::test(),
                                                      gtestFailure());
        store.send(Parent::Always{Counter::Feed{feed}}, [](Parent::State& s) { s.always.label = "always;"; });
        ASSERT_TRUE(feed.waitForArrivals());
        if (reset) store.send(Parent::ResetAlways{}, [](Parent::State& s) { s.always = {}; });
        else store.send(Parent::Ping{1}, [](Parent::State& s) { s.trail = {"ping 1"}; });
        feed.open();
        if (!reset) {
            store.receive(Parent::Always{Counter::Loaded{7}}, [](Parent::State& s) {
                s.always.count = 7;
                s.always.label = "always;always;";
            });
            store.receive(Parent::Always{Counter::Loaded{8}}, [](Parent::State& s) {
                s.always.count = 8;
                s.always.label = "always;always;always;";
            });
        }
        store.finish();
    }
}

}  // namespace scope_cancellation_test
} // namespace
} // namespace tess::storetest
