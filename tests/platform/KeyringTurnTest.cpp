#include "core/platform/KeyringTurn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tess {
namespace {
namespace keyring_turn_test {

// A caller waiting for the turn, on a thread of its own: whether it got the turn, once it ended.
struct Waiter {
    std::atomic<int> outcome{-1};   // -1 still waiting, 0 left without the turn, 1 held
    std::jthread thread;

    Waiter(KeyringTurn& turn, std::stop_token stop, std::stop_token quit)
        : thread([this, &turn, stop, quit] {
              const KeyringTurn::Held mine(turn, stop, quit);
              outcome = mine.held() ? 1 : 0;
          }) {}
};

// Waits for an outcome a thread is about to reach; a minute is far beyond a busy machine's pace.
int outcomeOf(Waiter& waiter) {
    for (int i = 0; i < 60000 && waiter.outcome.load() < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return waiter.outcome.load();
}

TEST(KeyringTurn, OneHolderAtATimeAndAStopEndsTheWait) {
    enum class Ends { given, stopped, quit };
    for (const Ends ends : {Ends::given, Ends::stopped, Ends::quit}) {
        SCOPED_TRACE(static_cast<int>(ends));
        KeyringTurn turn;
        std::stop_source stop;
        std::stop_source quit;
        std::optional<KeyringTurn::Held> first;
        first.emplace(turn, std::stop_token{}, std::stop_token{});
        ASSERT_TRUE(first->held());
        Waiter second(turn, stop.get_token(), quit.get_token());
        EXPECT_EQ(second.outcome.load(), -1) << "it waits while the turn is held";
        if (ends == Ends::given) first.reset();
        if (ends == Ends::stopped) stop.request_stop();
        if (ends == Ends::quit) quit.request_stop();
        EXPECT_EQ(outcomeOf(second), ends == Ends::given ? 1 : 0);
        second.thread.join();
        first.reset();
        const KeyringTurn::Held third(turn, stop.get_token(), quit.get_token());
        EXPECT_TRUE(third.held()) << "a free turn is taken even after a stop";
    }
}

// The person at a prompt left up, and how often callers waited for their answer.
struct Person {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool answered = false;
    std::atomic<int> waits{0};
    std::atomic<bool> letGo{false};

    void answer() {
        {
            std::lock_guard lock(mutex);
            answered = true;
        }
        changed.notify_all();
    }
    // Waits until `n` callers have begun to wait for the answer.
    bool waitedFor(int n) const {
        for (int i = 0; i < 60000 && waits.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return waits.load() >= n;
    }
};

// A prompt left up: settles once the person answers; a stop or the quit ends its wait first.
struct PromptUp : KeyringTurn::Leftover {
    explicit PromptUp(Person& p) : person(p) {}
    ~PromptUp() override { person.letGo = true; }
    PromptUp(const PromptUp&) = delete;
    PromptUp& operator=(const PromptUp&) = delete;

    bool settle(const std::stop_token& stop, const std::stop_token& quit) override {
        const auto wake = [this] {
            { std::lock_guard lock(person.mutex); }
            person.changed.notify_all();
        };
        const std::stop_callback onStop(stop, wake);
        const std::stop_callback onQuit(quit, wake);
        std::unique_lock lock(person.mutex);
        ++person.waits;
        person.changed.wait(lock, [&] { return person.answered || stop.stop_requested() || quit.stop_requested(); });
        return person.answered;
    }

    Person& person;
};

// What a holder leaves holds the turn until it settles; a stop or the quit while it has not
// leaves without the turn and keeps it for the next caller.
TEST(KeyringTurn, APromptLeftUpHoldsTheTurnUntilItIsAnswered) {
    KeyringTurn turn;
    Person person;
    {
        KeyringTurn::Held first(turn, {}, {});
        ASSERT_TRUE(first.held());
        first.leave(std::make_unique<PromptUp>(person));
    }
    std::stop_source stop;
    Waiter stopped(turn, stop.get_token(), {});
    ASSERT_TRUE(person.waitedFor(1));
    stop.request_stop();
    EXPECT_EQ(outcomeOf(stopped), 0) << "a stop ends the wait for the prompt";
    std::stop_source quit;
    Waiter quitting(turn, {}, quit.get_token());
    ASSERT_TRUE(person.waitedFor(2)) << "the prompt was kept for the next caller";
    quit.request_stop();
    EXPECT_EQ(outcomeOf(quitting), 0) << "the quit ends the wait for the prompt";
    Waiter next(turn, {}, {});
    ASSERT_TRUE(person.waitedFor(3));
    EXPECT_EQ(next.outcome.load(), -1) << "it waits while the prompt is up";
    person.answer();
    EXPECT_EQ(outcomeOf(next), 1);
    next.thread.join();
    EXPECT_TRUE(person.letGo) << "the answered prompt was let go of";
    const KeyringTurn::Held after(turn, {}, {});
    EXPECT_TRUE(after.held());
    EXPECT_EQ(person.waits.load(), 3);
}

}  // namespace keyring_turn_test
}  // namespace
}  // namespace tess
