// Per-action cost of the store with a view observing it, for a feature holding 100 and 100,000
// list items, in the same run. The list lives in a Tracked field, so an action costs the same
// whatever the list's length: nothing copies or compares the whole state.
#include "core/store/BindingAction.h"
#include "core/store/Compose.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/Tracked.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tess {
namespace {

struct Message {
    std::int64_t sequence = 0;
    std::string text;
    bool operator==(const Message&) const = default;
};

struct StreamLike {
    struct State {
        std::string draft;
        int unread = 0;
        Tracked<std::vector<Message>> messages;
        bool operator==(const State&) const = default;
    };
    struct Received { Message message; };
    struct Edited { std::size_t index = 0; std::string text; };
    struct DroppedLast {};
    using Action = std::variant<BindingAction<State>, Received, Edited, DroppedLast>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps) {
        return Compose(state, action, deps).binding().then(core);
    }

    static Effect<Action> core(State& state, const Action& action, const Dependencies&) {
        if (const auto* received = std::get_if<Received>(&action)) {
            state.messages.mutate().push_back(received->message);
            ++state.unread;
        } else if (const auto* edited = std::get_if<Edited>(&action)) {
            state.messages.mutate()[edited->index].text = edited->text;
        } else if (std::holds_alternative<DroppedLast>(action)) {
            state.messages.mutate().pop_back();
        }
        return Effect<Action>::none();
    }
};

using S = StreamLike::State;

// A store holding `items` messages with a view observing three fields, as a screen would.
struct Fixture {
    explicit Fixture(std::int64_t items) : store(initial(items), &StreamLike::reduce, Dependencies::test(),
                                                 std::make_shared<ManualExecutor>()) {
        subscriptions.push_back(store.observe([](const S& s) { return s.draft; },
                                              [this](const std::string& d) { redraws += d.size() > 0; }));
        subscriptions.push_back(store.observe([](const S& s) { return s.unread; }, [this](int) { ++redraws; }));
        subscriptions.push_back(store.observe([](const S& s) -> const auto& { return s.messages; },
                                              [this](const std::vector<Message>& m) { redraws += m.size() > 0; }));
    }

    // Room for the one message BM_ReceiveMessage appends, so that its figures show the store's
    // cost per action rather than the vector's regrowth.
    static S initial(std::int64_t items) {
        std::vector<Message> messages;
        messages.reserve(static_cast<std::size_t>(items + 1));
        for (std::int64_t i = 0; i < items; ++i) messages.push_back({i, "message number " + std::to_string(i)});
        S state;
        state.messages = std::move(messages);
        return state;
    }

    Store<S, StreamLike::Action> store;
    std::vector<Subscription> subscriptions;
    std::int64_t redraws = 0;
};

void BM_TypeDraft(benchmark::State& bench) {
    Fixture f(bench.range(0));
    const std::string texts[2] = {"hello", "hello!"};
    std::size_t i = 0;
    for (auto _ : bench) f.store.send(BindingAction<S>::set(&S::draft, texts[i++ & 1]));
    benchmark::DoNotOptimize(f.redraws);
}

void BM_EditMessage(benchmark::State& bench) {
    Fixture f(bench.range(0));
    const auto count = static_cast<std::size_t>(bench.range(0));
    std::size_t i = 0;
    for (auto _ : bench) f.store.send(StreamLike::Edited{(i * 7919) % count, (i & 1) ? "edited" : "changed"}), ++i;
    benchmark::DoNotOptimize(f.redraws);
}

// One message arrives and is dropped again, so every iteration sees the list at the case's size.
void BM_ReceiveMessage(benchmark::State& bench) {
    Fixture f(bench.range(0));
    std::int64_t sequence = bench.range(0);
    for (auto _ : bench) {
        f.store.send(StreamLike::Received{Message{sequence++, "a new message"}});
        f.store.send(StreamLike::DroppedLast{});
    }
    benchmark::DoNotOptimize(f.redraws);
}

constexpr std::int64_t kSmall = 100;
constexpr std::int64_t kLarge = 100'000;

BENCHMARK(BM_TypeDraft)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_EditMessage)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_ReceiveMessage)->Arg(kSmall)->Arg(kLarge);

// Remembers each run's time per action and prints both sizes side by side.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration) times_[name] = run.GetAdjustedRealTime();
        }
    }

    void printSideBySide() {
        for (const auto& [name, time] : medians_) times_[name] = time;
        std::printf("\nPer-action cost (ns) with %lld and %lld list items:\n", static_cast<long long>(kSmall),
                    static_cast<long long>(kLarge));
        std::printf("  %-20s %12s %12s %8s\n", "action", "100 items", "100000 items", "ratio");
        for (const char* action : {"BM_TypeDraft", "BM_EditMessage", "BM_ReceiveMessage"}) {
            const auto small = find(action, kSmall);
            const auto large = find(action, kLarge);
            if (small <= 0 || large <= 0) continue;
            std::printf("  %-20s %12.1f %12.1f %7.2fx\n", action + 3, small, large, large / small);
        }
    }

private:
    double find(const std::string& action, std::int64_t items) const {
        for (const auto& [name, time] : times_) {
            if (name.rfind(action + "/" + std::to_string(items), 0) == 0) return time;
        }
        return -1;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

} // namespace
} // namespace tess

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tess::SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSideBySide();
    benchmark::Shutdown();
    return 0;
}
