#include "core/store/Dependencies.h"
#include "core/store/TestStore.h"
#include "core/foundation/Unimplemented.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace tess::storetest {
namespace {
namespace dependencies_test {

using ::testing::HasSubstr;

std::atomic<int> greeterLiveMade{0};

struct Greeter {
    std::function<std::string(const std::string&)> greet;

    static constexpr std::string_view dependencyKey = "greeter";
    static Greeter liveValue() {
        ++greeterLiveMade;
        return {[](const std::string& name) { return "Hello, " + name; }};
    }
    static Greeter testValue() {
        return {[](const std::string&) -> std::string { unimplemented("greeter.greet"); }};
    }
};

TEST(DependenciesRegistry, GivesTheSetValueElseTheModesDefault) {
    Dependencies live = Dependencies::live();
    const int madeBefore = greeterLiveMade;
    EXPECT_EQ(live.get<Greeter>().greet("Ann"), "Hello, Ann");
    EXPECT_EQ(live.get<Greeter>().greet("Bo"), "Hello, Bo");
    EXPECT_EQ(greeterLiveMade - madeBefore, 1) << "the live value is made once per registry";

    Dependencies test = Dependencies::test();
    EXPECT_THROW(test.get<Greeter>().greet("Ann"), UnimplementedDependency);
    test.set(Greeter{[](const std::string& name) { return "Hi " + name; }});
    EXPECT_EQ(test.get<Greeter>().greet("Ann"), "Hi Ann");
    EXPECT_EQ(Dependencies::test().mode(), Dependencies::Mode::test);
}

// A feature that greets in its reducer (synchronously) or in an effect.
struct Welcome {
    struct State {
        std::string text;
        bool operator==(const State&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const State& s) { return os << "Welcome{" << s.text << '}'; }
    };
    struct Now { std::string name; bool operator==(const Now&) const = default; };
    struct Later { std::string name; bool operator==(const Later&) const = default; };
    struct Greeted { std::string text; bool operator==(const Greeted&) const = default; };
    using Action = std::variant<Now, Later, Greeted>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        if (const auto* now = std::get_if<Now>(&action)) {
            state.text = deps.get<Greeter>().greet(now->name);
        } else if (const auto* later = std::get_if<Later>(&action)) {
            return Effect<Action>::run([greeter = deps.get<Greeter>(), name = later->name](Send<Action> send, std::stop_token) {
                send(Greeted{greeter.greet(name)});
            });
        } else if (const auto* greeted = std::get_if<Greeted>(&action)) {
            state.text = greeted->text;
        }
        return Effect<Action>::none();
    }
};
std::ostream& operator<<(std::ostream& os, const Welcome::Now& a) { return os << "Now(" << a.name << ')'; }
std::ostream& operator<<(std::ostream& os, const Welcome::Later& a) { return os << "Later(" << a.name << ')'; }
std::ostream& operator<<(std::ostream& os, const Welcome::Greeted& a) { return os << "Greeted(" << a.text << ')'; }

TEST(DependenciesRegistry, ReducersReadTheValuesTheTestSet) {
    std::vector<std::string> failures;
    {
        Dependencies deps = Dependencies::test();
        deps.set(Greeter{[](const std::string& name) { return "Hey " + name; }});
        TestStore<Welcome::State, Welcome::Action> store(
            Welcome::State{}, &Welcome::reduce, deps,
            [&](const std::string& m, const std::source_location&) { failures.push_back(m); });
        store.send(Welcome::Now{"Ann"}, [](Welcome::State& s) { s.text = "Hey Ann"; });
        store.send(Welcome::Later{"Bo"});
        store.receive(Welcome::Greeted{"Hey Bo"}, [](Welcome::State& s) { s.text = "Hey Bo"; });
    }
    EXPECT_TRUE(failures.empty());
}

TEST(DependenciesRegistry, AnUnsetTestValueFailsTheTestWhereverItIsCalled) {
    for (const bool inEffect : {false, true}) {
        SCOPED_TRACE(inEffect ? "called by an effect" : "called by the reducer");
        auto mutex = std::make_shared<std::mutex>();
        auto failures = std::make_shared<std::vector<std::string>>();
        {
            TestStore<Welcome::State, Welcome::Action> store(
                Welcome::State{}, &Welcome::reduce, Dependencies::test(),
                [mutex, failures](const std::string& m, const std::source_location&) {
                    std::lock_guard lock(*mutex);
                    failures->push_back(m);
                });
            if (inEffect) store.send(Welcome::Later{"Ann"});
            else EXPECT_THROW(store.send(Welcome::Now{"Ann"}), UnimplementedDependency);
        }
        std::lock_guard lock(*mutex);
        ASSERT_EQ(failures->size(), 1u);
        EXPECT_THAT(failures->front(), HasSubstr("unimplemented dependency called: greeter.greet"));
    }
}

}  // namespace dependencies_test
} // namespace
} // namespace tess::storetest
