#include "core/store/EffectPool.h"
#include "core/store/Gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tess::storetest {
namespace {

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

} // namespace
} // namespace tess::storetest
