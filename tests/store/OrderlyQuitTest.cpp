#include "core/store/EffectPool.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/MustFinish.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <variant>

namespace tess::storetest {
namespace {
namespace orderly_quit_test {

constexpr auto kGenerous = std::chrono::seconds(30);

TEST(OrderlyQuit, CancelsEveryJobAndWaitsForEveryThread) {
    EffectPool pool(std::chrono::seconds(30));
    Gate never;
    std::atomic<int> stopped{0};
    constexpr int kJobs = 6;
    for (int i = 0; i < kJobs; ++i) {
        std::stop_source stop;
        pool.submit([never, stop = stop.get_token(), &stopped] {
            if (!never.wait(stop)) ++stopped;
        }, stop);
    }
    ASSERT_TRUE(never.waitForArrivals(kJobs));
    EXPECT_TRUE(pool.shutdown(kGenerous));
    EXPECT_EQ(stopped.load(), kJobs);
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_THROW(pool.submit([] {}), std::logic_error);
}

TEST(OrderlyQuit, WorkPastItsPointOfNoReturnFinishesBeforeShutdownReturns) {
    EffectPool pool(std::chrono::seconds(30));
    Gate begun;
    Gate stopSeen;
    Gate release;
    std::atomic<bool> finished{false};
    std::atomic<bool> refused{false};
    std::stop_source stop;
    pool.submit([=, &finished, token = stop.get_token()] {
        auto finishing = MustFinish::begin(token);
        if (!finishing) return;
        begun.open();
        Gate().wait(token);   // returns once the quit cancels the effect
        stopSeen.open();
        release.wait(finishing->token());
        finished = true;
    }, stop);
    // A second effect reaches its point of no return only after the quit began: it does nothing.
    std::stop_source late;
    Gate lateHeld;
    pool.submit([=, &refused, token = late.get_token()] {
        lateHeld.wait(token);
        refused = !MustFinish::begin(token).has_value();
    }, late);
    ASSERT_TRUE(begun.waitUntilOpen());
    ASSERT_TRUE(lateHeld.waitForArrivals());
    std::thread opener([=] {
        if (stopSeen.waitUntilOpen(kGenerous)) release.open();
    });
    EXPECT_TRUE(pool.shutdown(kGenerous));
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(refused.load());
    opener.join();
}

// Finishing work that waits on a person (a keyring's unlock prompt) is let go by the quit, not by
// its effect's cancel.
TEST(OrderlyQuit, AWaitOnTheUserInFinishingWorkEndsAtTheQuitNotAtTheCancel) {
    EffectPool pool(std::chrono::seconds(30));
    Gate begun;
    Gate stopSeen;
    Gate user;
    std::atomic<bool> quitBeforeCancel{true};
    std::atomic<bool> answered{true};
    std::stop_source stop;
    pool.submit([=, &quitBeforeCancel, &answered, token = stop.get_token()] {
        auto finishing = MustFinish::begin(token);
        if (!finishing) return;
        begun.open();
        Gate().wait(token);   // the effect is cancelled
        quitBeforeCancel = finishing->quitToken().stop_requested();
        stopSeen.open();
        answered = user.wait(finishing->quitToken());
    }, stop);
    ASSERT_TRUE(begun.waitUntilOpen());
    stop.request_stop();
    ASSERT_TRUE(stopSeen.waitUntilOpen());
    EXPECT_FALSE(quitBeforeCancel.load()) << "the cancel alone leaves the wait on";
    ASSERT_TRUE(user.waitForArrivals());
    EXPECT_TRUE(pool.shutdown(kGenerous));
    EXPECT_FALSE(answered.load()) << "the quit ended the wait";
}

// A quit from aside (the thread that would shut the pool down is held) lets go of a wait on the
// user, and of nothing else: the effect is not cancelled and new work is still taken.
TEST(OrderlyQuit, AnAnnouncedQuitEndsAWaitOnTheUserAndCancelsNothing) {
    EffectPool pool(std::chrono::seconds(30));
    Gate begun;
    Gate user;
    Gate release;
    std::atomic<bool> answered{true};
    std::atomic<bool> cancelled{true};
    std::stop_source stop;
    pool.submit([=, &answered, &cancelled, token = stop.get_token()] {
        auto finishing = MustFinish::begin(token);
        if (!finishing) return;
        begun.open();
        answered = user.wait(finishing->quitToken());
        cancelled = token.stop_requested();
        release.wait();
    }, stop);
    ASSERT_TRUE(begun.waitUntilOpen());
    ASSERT_TRUE(user.waitForArrivals());
    pool.announceQuit();
    EXPECT_FALSE(pool.waitForFinishing(std::chrono::milliseconds(0))) << "the work runs on to its end";
    Gate later;
    pool.submit([later] { later.open(); });
    EXPECT_TRUE(later.waitUntilOpen()) << "new work is still taken";
    release.open();
    EXPECT_TRUE(pool.waitForFinishing(kGenerous));
    EXPECT_FALSE(answered.load()) << "the quit ended the wait";
    EXPECT_FALSE(cancelled.load()) << "the effect itself was not cancelled";
    EXPECT_TRUE(pool.shutdown(kGenerous));
}

TEST(OrderlyQuit, OffAPoolThreadTheQuitTokenNeverFires) {
    EXPECT_FALSE(EffectPool::quitToken().stop_possible());
}

TEST(OrderlyQuit, ReportsWorkStillRunningAtTheLimit) {
    auto pool = std::make_shared<EffectPool>(std::chrono::seconds(30));
    Gate held;
    pool->submit([held] { held.wait(); });
    ASSERT_TRUE(held.waitForArrivals());
    EXPECT_FALSE(pool->shutdown(std::chrono::milliseconds(1)));
    EXPECT_EQ(pool->threadCount(), 1u);
    held.open();
}

// A job held in a call it cannot cancel, marked so, does not hold the quit: shutdown() ends with
// the other jobs and reports it still running, so that the process ends without waiting.
TEST(OrderlyQuit, AJobTheQuitDoesNotWaitForIsLeftRunning) {
    auto pool = std::make_shared<EffectPool>(std::chrono::seconds(30));
    Gate held;   // ignores every stop
    Gate cancellable;
    std::stop_source stop;
    pool->submitAbandonable([held] { held.wait(); });
    pool->submit([cancellable, token = stop.get_token()] { cancellable.wait(token); }, stop);
    ASSERT_TRUE(held.waitForArrivals());
    ASSERT_TRUE(cancellable.waitForArrivals());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(pool->shutdown(kGenerous));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kGenerous / 2) << "it did not wait for the held job";
    EXPECT_EQ(pool->threadCount(), 1u) << "the cancellable job's thread ended first";
    held.open();
}

TEST(OrderlyQuit, AJobTheQuitDoesNotWaitForThatEndedLeavesThePoolDrained) {
    EffectPool pool(std::chrono::seconds(30));
    std::atomic<bool> ran{false};
    pool.submitAbandonable([&ran] { ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (pool.idleThreadCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(ran.load());
    ASSERT_EQ(pool.idleThreadCount(), 1u) << "its thread waits for the next job";
    EXPECT_TRUE(pool.shutdown(kGenerous));
    EXPECT_EQ(pool.threadCount(), 0u);
}

// A store's effects are cancelled by the quit even while the store still exists.
struct Loader {
    struct State {
        bool operator==(const State&) const = default;
    };
    struct Load { Gate gate; bool operator==(const Load&) const { return true; } };
    struct Loaded { bool operator==(const Loaded&) const = default; };
    using Action = std::variant<Load, Loaded>;
    static Effect<Action> reduce(State&, const Action& action, const Dependencies&) {
        if (const auto* load = std::get_if<Load>(&action)) {
            return Effect<Action>::run([gate = load->gate](Send<Action> send, std::stop_token stop) {
                if (gate.wait(stop)) send(Loaded{});
            });
        }
        return Effect<Action>::none();
    }
};

TEST(OrderlyQuit, StoreEffectsSeeTheirStopTokenFire) {
    auto pool = std::make_shared<EffectPool>(std::chrono::seconds(30));
    auto executor = std::make_shared<ManualExecutor>();
    Store<Loader::State, Loader::Action> store({}, &Loader::reduce, Dependencies::test(), executor,
                                               {.pool = pool, .onEffectError = {}});
    Gate gate;
    store.send(Loader::Load{gate});
    ASSERT_TRUE(gate.waitForArrivals());
    EXPECT_TRUE(pool->shutdown(kGenerous));
    executor->runUntilIdle();
    EXPECT_EQ(store.runningEffectCount(), 0u);
}

// A quit from outside the event loop (a signal while the main thread is stuck) waits for work
// past its point of no return, and only for that: a job that never reached it, or whose work
// ended, holds nothing.
TEST(OrderlyQuit, WorkThatMustFinishIsKnownUntilItEnds) {
    EffectPool pool(std::chrono::seconds(30));
    EXPECT_TRUE(pool.waitForFinishing(std::chrono::milliseconds(0))) << "nothing runs";
    Gate begun;
    Gate release;
    Gate ordinaryHeld;
    pool.submit([=] { ordinaryHeld.wait(); });   // runs on without a point of no return
    pool.submit([=] {
        const auto finishing = MustFinish::carryOn();
        begun.open();
        release.wait();
    });
    ASSERT_TRUE(begun.waitUntilOpen());
    EXPECT_FALSE(pool.waitForFinishing(std::chrono::milliseconds(50)));
    release.open();
    EXPECT_TRUE(pool.waitForFinishing(kGenerous));
    EXPECT_FALSE(EffectPool::holdFinishing()) << "off a pool thread nothing is marked";
    ordinaryHeld.open();
    EXPECT_TRUE(pool.shutdown(kGenerous));
}

}  // namespace orderly_quit_test
} // namespace
} // namespace tess::storetest
