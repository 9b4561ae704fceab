#include "core/store/EffectPool.h"
#include "core/store/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tess::storetest {
namespace {
namespace effect_pool_test {

TEST(EffectPoolThreads, GrowWhileAllAreBusyAndRetireWhenIdle) {
    EffectPool pool(std::chrono::milliseconds(20));
    Gate hold;
    constexpr std::size_t kBusy = 24; // more jobs than cores: each still gets a thread at once
    for (std::size_t i = 0; i < kBusy; ++i) pool.submit([hold] { hold.wait(); });
    ASSERT_TRUE(hold.waitForArrivals(kBusy));
    EXPECT_EQ(pool.threadCount(), kBusy);
    hold.open();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pool.threadCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(pool.threadCount(), 0u);
}

TEST(EffectPoolThreads, AnIdleThreadTakesTheNextJob) {
    EffectPool pool(std::chrono::seconds(30));
    Gate first;
    Gate done;
    pool.submit([done] { done.open(); });
    ASSERT_TRUE(done.waitUntilOpen());
    // The finished thread is idle now (or about to be): a new job reuses it or, if it is not
    // waiting yet, gets a thread of its own. Either way the job runs.
    pool.submit([first] { first.open(); });
    ASSERT_TRUE(first.waitUntilOpen());
    EXPECT_LE(pool.threadCount(), 2u);
}

// Destroying the pool lets its idle threads end first: nothing of theirs (the thread-exit clean-up
// of the libraries their jobs used) still runs while the process that destroyed it goes down.
TEST(EffectPoolThreads, DestroyingThePoolWaitsForItsIdleThreadsToEnd) {
    struct AtThreadExit {
        std::shared_ptr<std::atomic<bool>> ended;
        ~AtThreadExit() {
            if (ended) *ended = true;
        }
    };
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        EffectPool pool(std::chrono::seconds(30));
        pool.submit([ended] {
            thread_local AtThreadExit atExit;
            atExit.ended = ended;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pool.idleThreadCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(pool.idleThreadCount(), 1u);
        EXPECT_FALSE(ended->load());
    }
    EXPECT_TRUE(ended->load());
}

}  // namespace effect_pool_test
} // namespace
} // namespace tess::storetest
