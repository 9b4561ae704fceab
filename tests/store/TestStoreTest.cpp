#include "core/foundation/Unimplemented.h"
#include "core/store/TestStore.h"
#include "tests/store/StoreTestFeatures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tess::storetest {
namespace {
namespace test_store_test {

using ::testing::HasSubstr;

// Collects what a TestStore reports instead of failing this test.
struct Failures {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> messages = std::make_shared<std::vector<std::string>>();

    TestFailureReporter reporter() const {
        return [mutex = mutex, messages = messages](const std::string& message, const std::source_location&) {
            std::lock_guard lock(*mutex);
            messages->push_back(message);
        };
    }
    std::vector<std::string> all() const {
        std::lock_guard lock(*mutex);
        return *messages;
    }
};

using CounterStore = TestStore<Counter::State, Counter::Action>;

TEST(TestStoreChecks, AStateDifferenceIsReportedAsADiff) {
    Failures failures;
    {
        CounterStore store(Counter::State{}, &Counter::reduce, Dependencies::test(), failures.reporter());
        store.send(Counter::Increment{}, [](Counter::State& s) { s.count = 2; });
    }
    const auto messages = failures.all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("after sending Increment"));
    EXPECT_THAT(messages[0], HasSubstr("\n-   count: 2,\n+   count: 1,\n    label: \"\""));
}

TEST(TestStoreChecks, MissingWrongAndUncheckedActionsAreReported) {
    struct Case {
        std::string name;
        std::function<void(CounterStore&, Gate&)> steps;
        std::string expected;
        // The store's wait runs out by design, so it is kept short; a wait for something that does
        // arrive keeps the store's own bound, however slow the machine.
        bool waitRunsOut = false;
    };
    const Case cases[] = {
        {"nothing arrives", [](CounterStore& s, Gate&) { s.receive(Counter::Loaded{42}); },
         "expected to receive Loaded(42), but no action arrived", true},
        {"another action arrives",
         [](CounterStore& s, Gate& g) {
             s.send(Counter::Load{g});
             g.open();
             s.receive(Counter::Loaded{7});
         },
         "expected: Loaded(7)\n  received: Loaded(42)"},
        {"an action is left unchecked",
         [](CounterStore& s, Gate& g) {
             s.send(Counter::Load{g});
             g.open();
         },
         "1 received action(s) were not checked:\n  - Loaded(42)"},
        {"an effect still runs at the end", [](CounterStore& s, Gate& g) { s.send(Counter::Load{g}); },
         "1 effect(s) still running at the end of the test", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Failures failures;
        Gate gate;
        {
            CounterStore store(Counter::State{}, &Counter::reduce, Dependencies::test(), failures.reporter());
            if (c.waitRunsOut) store.setTimeout(std::chrono::milliseconds(200));
            c.steps(store, gate);
            store.finish();
        }
        gate.open();
        const auto messages = failures.all();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_THAT(messages[0], HasSubstr(c.expected));
    }
}

TEST(TestStoreChecks, SendingBeforeReceivingIsReported) {
    Failures failures;
    {
        TestStore<Parent::State, Parent::Action> store(
            Parent::State{},
            [](Parent::State& s, const Parent::Action& a, const Dependencies& d) {
                if (std::holds_alternative<Parent::ShowSheet>(a)) return Effect<Parent::Action>::send(Parent::Ping{1});
                return Parent::reduce(s, a, d);
            },
            Dependencies::test(), failures.reporter());
        store.send(Parent::ShowSheet{});
        store.send(Parent::Ping{2}, [](Parent::State& s) { s.trail = {"ping 1", "ping 2"}; });
    }
    const auto messages = failures.all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("must receive 1 action(s) before sending Ping(2)"));
}

TEST(TestStoreChecks, AnExhaustiveRunReportsNothing) {
    Failures failures;
    {
        Gate gate;
        CounterStore store(Counter::State{}, &Counter::reduce, Dependencies::test(), failures.reporter());
        store.send(Counter::Increment{}, [](Counter::State& s) { s.count = 1; });
        store.send(Counter::Load{gate});
        gate.open();
        store.receive(Counter::Loaded{42}, [](Counter::State& s) { s.count = 42; });
    }
    EXPECT_TRUE(failures.all().empty());
}

TEST(TestStoreChecks, AnEffectThatThrowsIsReported) {
    Failures failures;
    {
        CounterStore store(Counter::State{},
                           [](Counter::State&, const Counter::Action&, const Dependencies&) {
                               return Effect<Counter::Action>::run([](Send<Counter::Action>, std::stop_token) {
                                   throw std::runtime_error("boom");
                               });
                           },
                           Dependencies::test(), failures.reporter());
        store.send(Counter::Increment{});
    }
    const auto messages = failures.all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("an effect threw: boom"));
}

}  // namespace test_store_test
} // namespace
} // namespace tess::storetest
