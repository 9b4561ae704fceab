#include "core/store/TestStore.h"
#include "tests/store/StoreTestFeatures.h"
#include "tests/support/GTestFailure.h"

#include <gtest/gtest.h>

namespace tess::storetest {
namespace {
namespace composition_test {

using ParentStore = TestStore<Parent::State, Parent::Action>;
using test::gtestFailure;

TEST(Binding, WritesOneFieldAndSaysWhich) {
    using B = BindingAction<Parent::State>;
    const auto title = B::set(&Parent::State::title, "Groceries");
    EXPECT_TRUE(title.is(&Parent::State::title));
    EXPECT_FALSE(title.is(&Parent::State::trail));
    ASSERT_NE(title.value(&Parent::State::title), nullptr);
    EXPECT_EQ(*title.value(&Parent::State::title), "Groceries");
    EXPECT_EQ(title, B::set(&Parent::State::title, std::string("Groceries")));
    EXPECT_FALSE(title == B::set(&Parent::State::title, "Other"));
    EXPECT_EQ(describe(title), "binding(\"Groceries\")");
}

TEST(Composition, BindingRunsBeforeTheFeaturesOwnLogic) {
    ParentStore store(Parent::State{}, &Parent::reduce, Dependencies::test(), gtestFailure());
    store.send(BindingAction<Parent::State>::set(&Parent::State::title, "Groceries"), [](Parent::State& s) {
        s.title = "Groceries";
        s.trail = {"own saw title=Groceries"};
    });
}

TEST(Composition, ScopeRunsTheChildOnItsOwnActionsOnly) {
    ParentStore store(Parent::State{}, &Parent::reduce, Dependencies::test(), gtestFailure());
    store.send(Parent::Always{Counter::Increment{}}, [](Parent::State& s) {
        s.always.count = 1;
        s.always.label = "always;";
    });
    store.send(Parent::Ping{1}, [](Parent::State& s) { s.trail = {"ping 1"}; });
}

TEST(Composition, ChildRunsBeforeParentAndParentSeesChildActions) {
    Parent::State initial;
    initial.sheet = Counter::State{};
    ParentStore store(initial, &Parent::reduce, Dependencies::test(), gtestFailure());
    store.send(Parent::Sheet{Counter::Increment{}}, [](Parent::State& s) {
        s.sheet->count = 1;
        s.sheet->label = "sheet;";
        s.trail = {"own saw sheet count 1"};
    });
}

TEST(Composition, IfLetIgnoresActionsForAnAbsentChildButTheParentSeesThem) {
    ParentStore store(Parent::State{}, &Parent::reduce, Dependencies::test(), gtestFailure());
    store.send(Parent::Sheet{Counter::Increment{}}, [](Parent::State& s) { s.trail = {"own saw sheet count -1"}; });
}

TEST(Composition, IfCaseLetReachesOnlyTheCurrentCase) {
    TestStore<Root::State, Root::Action> store(Root::State{Root::SignedOut{}}, &Root::reduce, Dependencies::test(),
                                              gtestFailure());
    store.send(Root::Out{Counter::Increment{}}, [](Root::State& s) { std::get<Root::SignedOut>(s).counter.count = 1; });
    store.send(Root::In{Counter::Increment{}}, [](Root::State& s) { // the child does not see it, the root does
        std::get<Root::SignedOut>(s).counter.label = "root saw a signed-in action";
    });
}

// A feature whose every stage answers with an effect, to see that all of them are merged.
struct Echo {
    struct State {
        Counter::State child;
        std::vector<std::string> heard;
        bool operator==(const State&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const State& s) {
            return FieldPrinter(os, "Echo").field("child", s.child).field("heard", s.heard).end();
        }
    };
    struct Child { Counter::Action action; bool operator==(const Child&) const = default; };
    struct Start { bool operator==(const Start&) const = default; };
    struct Heard { std::string what; bool operator==(const Heard&) const = default; };
    using Action = std::variant<Child, Start, Heard>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps)
            .scope(&State::child, &Child::action,
                   [](Counter::State&, const Counter::Action& a, const Dependencies&) {
                       if (std::holds_alternative<Counter::Increment>(a)) {
                           return Effect<Counter::Action>::send(Counter::Loaded{7});
                       }
                       return Effect<Counter::Action>::none();
                   })
            .then([](State& s, const Action& a, const Dependencies&) {
                if (std::holds_alternative<Child>(a) && std::holds_alternative<Counter::Increment>(std::get<Child>(a).action)) {
                    return Effect<Action>::send(Heard{"parent"});
                }
                if (const auto* heard = std::get_if<Heard>(&a)) s.heard.push_back(heard->what);
                return Effect<Action>::none();
            });
    }
};
inline std::ostream& operator<<(std::ostream& os, const Echo::Heard& a) { return os << "Heard(" << a.what << ')'; }
inline std::ostream& operator<<(std::ostream& os, const Echo::Child& a) { printValue(os << "Child(", a.action); return os << ')'; }

TEST(Composition, EffectsOfEveryStageAreMergedChildFirst) {
    TestStore<Echo::State, Echo::Action> store(Echo::State{}, &Echo::reduce, Dependencies::test(), gtestFailure());
    store.send(Echo::Child{Counter::Increment{}});
    store.receive(Echo::Child{Counter::Loaded{7}});
    store.receive(Echo::Heard{"parent"}, [](Echo::State& s) { s.heard = {"parent"}; });
}

}  // namespace composition_test
} // namespace
} // namespace tess::storetest
