#include "core/platform/KeyringTurn.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace keyring_turn_test
}  // namespace
}  // namespace tess
