#include "core/store/Effect.h"
#include "core/store/FieldPrinter.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace tess::storetest {
namespace {
namespace effect_test {

using test::gtestFailure;

// A feature whose reducer each test writes itself.
struct Lab {
    struct State {
        std::vector<int> got;
        bool operator==(const State&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const State& s) {
            return FieldPrinter(os, "Lab").field("got", s.got).end();
        }
    };
    struct Start { int n = 0; bool operator==(const Start&) const = default; };
    struct Got { int n = 0; bool operator==(const Got&) const = default; };
    struct Cancel { bool operator==(const Cancel&) const = default; };
    using Action = std::variant<Start, Got, Cancel>;
    using E = Effect<Action>;
    enum class Id { load };

    // Got{n} is recorded; everything else goes to `start`.
    template<class F>
    static auto reducer(F start) {
        return [start](State& s, const Action& a, const Dependencies&) -> E {
            if (const auto* got = std::get_if<Got>(&a)) {
                s.got.push_back(got->n);
                return E::none();
            }
            return start(a);
        };
    }
};
std::ostream& operator<<(std::ostream& os, const Lab::Start& a) { return os << "Start(" << a.n << ')'; }
std::ostream& operator<<(std::ostream& os, const Lab::Got& a) { return os << "Got(" << a.n << ')'; }
std::ostream& operator<<(std::ostream& os, const Lab::Cancel&) { return os << "Cancel"; }

using LabStore = TestStore<Lab::State, Lab::Action>;
using E = Lab::E;

int startOf(const Lab::Action& a) {
    const auto* start = std::get_if<Lab::Start>(&a);
    return start ? start->n : 0;
}

TEST(Effects, SendIsReducedRightAfterItsActionBeforeWhatWasQueued) {
    LabStore store(Lab::State{}, Lab::reducer([](const Lab::Action& a) {
                       if (startOf(a) == 1) return E::merge(E::send(Lab::Start{2}), E::send(Lab::Got{3}));
                       if (startOf(a) == 2) return E::send(Lab::Got{2});
                       return E::none();
                   }),
                   Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    store.receive(Lab::Start{2});
    store.receive(Lab::Got{2}, [](Lab::State& s) { s.got = {2}; });
    store.receive(Lab::Got{3}, [](Lab::State& s) { s.got = {2, 3}; });
}

TEST(Effects, RunBodiesExecuteOffTheMainThreadAndResultsArriveOnIt) {
    const auto mainThread = std::this_thread::get_id();
    auto bodyThread = std::make_shared<std::thread::id>();
    auto reducedOn = std::make_shared<std::vector<std::thread::id>>();
    LabStore store(Lab::State{}, [&, bodyThread, reducedOn](Lab::State& s, const Lab::Action& a, const Dependencies& d) {
        reducedOn->push_back(std::this_thread::get_id());
        return Lab::reducer([bodyThread](const Lab::Action&) {
            return E::run([bodyThread](Send<Lab::Action> send, std::stop_token) {
                *bodyThread = std::this_thread::get_id();
                for (int n = 1; n <= 20; ++n) send(Lab::Got{n});
            });
        })(s, a, d);
    }, Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n) {
        expected.push_back(n);
        store.receive(Lab::Got{n}, [&](Lab::State& s) { s.got = expected; });
    }
    store.finish();
    EXPECT_NE(*bodyThread, mainThread);
    for (const auto& id : *reducedOn) EXPECT_EQ(id, mainThread);
}

TEST(Effects, ALongEffectNeverHoldsUpAShortOne) {
    Gate longTransfers;
    LabStore store(Lab::State{}, Lab::reducer([longTransfers](const Lab::Action& a) {
                       const int n = startOf(a);
                       return E::run([n, longTransfers](Send<Lab::Action> send, std::stop_token) {
                           if (n < 10) longTransfers.wait();
                           send(Lab::Got{n < 10 ? 0 : n});
                       });
                   }),
                   Dependencies::test(), gtestFailure());
    for (int n = 1; n <= 4; ++n) store.send(Lab::Start{n});
    ASSERT_TRUE(longTransfers.waitForArrivals(4));
    store.send(Lab::Start{10});
    store.receive(Lab::Got{10}, [](Lab::State& s) { s.got = {10}; });
    longTransfers.open();
    std::vector<int> expected{10};
    for (int i = 0; i < 4; ++i) {
        expected.push_back(0);
        store.receive(Lab::Got{0}, [&](Lab::State& s) { s.got = expected; });
    }
}

TEST(Effects, CancelStopsTheBodyAndDropsWhatItSends) {
    Gate call;
    auto sawStop = std::make_shared<std::atomic<bool>>(false);
    LabStore store(Lab::State{}, Lab::reducer([call, sawStop](const Lab::Action& a) {
                       if (std::holds_alternative<Lab::Cancel>(a)) return E::cancel(Lab::Id::load);
                       return E::run([call, sawStop](Send<Lab::Action> send, std::stop_token stop) {
                                  if (!call.wait(stop)) *sawStop = true;
                                  send(Lab::Got{1});
                              })
                           .cancellable(Lab::Id::load);
                   }),
                   Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    ASSERT_TRUE(call.waitForArrivals());
    store.send(Lab::Cancel{});
    store.finish();
    EXPECT_TRUE(*sawStop);
}

TEST(Effects, CancelInFlightReplacesTheRunningEffect) {
    Gate call;
    LabStore store(Lab::State{}, Lab::reducer([call](const Lab::Action& a) {
                       const int n = startOf(a);
                       return E::run([n, call](Send<Lab::Action> send, std::stop_token) {
                                  call.wait();
                                  send(Lab::Got{n});
                              })
                           .cancellable(Lab::Id::load, true);
                   }),
                   Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    ASSERT_TRUE(call.waitForArrivals(1));
    store.send(Lab::Start{2});
    ASSERT_TRUE(call.waitForArrivals(2));
    call.open();
    store.receive(Lab::Got{2}, [](Lab::State& s) { s.got = {2}; });
}

TEST(Effects, AStepRunWithoutTheStopTokenFinishesButItsResultIsDropped) {
    Gate service;
    auto savedLocally = std::make_shared<std::atomic<bool>>(false);
    LabStore store(Lab::State{}, Lab::reducer([service, savedLocally](const Lab::Action& a) {
                       if (std::holds_alternative<Lab::Cancel>(a)) return E::cancel(Lab::Id::load);
                       return E::run([service, savedLocally](Send<Lab::Action> send, std::stop_token) {
                                  service.wait(); // the service accepted the note
                                  *savedLocally = true;
                                  send(Lab::Got{1});
                              })
                           .cancellable(Lab::Id::load);
                   }),
                   Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    ASSERT_TRUE(service.waitForArrivals());
    store.send(Lab::Cancel{});
    service.open();
    store.finish(); // waits for the body; a delivered Got would be reported as unchecked
    EXPECT_TRUE(*savedLocally);
}

TEST(Effects, MergeRunsEveryPartAndMapRewritesWhatTheySend) {
    LabStore store(Lab::State{}, Lab::reducer([](const Lab::Action& a) {
                       if (startOf(a) != 1) return E::none();
                       auto child = Effect<int>::merge(Effect<int>::send(5), Effect<int>::run([](Send<int> send, std::stop_token) { send(6); }));
                       return child.map([](int n) { return Lab::Action(Lab::Got{n * 10}); });
                   }),
                   Dependencies::test(), gtestFailure());
    store.send(Lab::Start{1});
    store.receive(Lab::Got{50}, [](Lab::State& s) { s.got = {50}; });
    store.receive(Lab::Got{60}, [](Lab::State& s) { s.got = {50, 60}; });
}

// Delivery and destruction are checked on a bare Store, draining its main-thread queue by hand.
struct BareLab {
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<int> reduced = std::make_shared<int>(0);
    Gate call;
    Gate sent;
    Gate ended;
    std::shared_ptr<std::atomic<bool>> sawStop = std::make_shared<std::atomic<bool>>(false);

    std::unique_ptr<Store<Lab::State, Lab::Action>> make(bool honourStop) {
        auto start = [this, honourStop](const Lab::Action& a) {
            if (std::holds_alternative<Lab::Cancel>(a)) return E::cancel(Lab::Id::load);
            return E::run([call = call, sent = sent, ended = ended, sawStop = sawStop, honourStop](
                              Send<Lab::Action> send, std::stop_token stop) {
                       const bool opened = honourStop ? call.wait(stop) : call.wait();
                       if (!opened) *sawStop = true;
                       send(Lab::Got{1});
                       sent.open();
                       ended.open();
                   })
                .cancellable(Lab::Id::load);
        };
        auto inner = Lab::reducer(start);
        return std::make_unique<Store<Lab::State, Lab::Action>>(
            Lab::State{},
            [inner, reduced = reduced](Lab::State& s, const Lab::Action& a, const Dependencies& d) {
                ++*reduced;
                return inner(s, a, d);
            },
            Dependencies::test(), executor);
    }
};

TEST(Delivery, IsCheckedOnTheMainThreadWhenTheResultArrives) {
    BareLab lab;
    auto store = lab.make(true);
    store->send(Lab::Start{1});
    lab.call.open();
    ASSERT_TRUE(lab.sent.waitUntilOpen()); // the result is posted but not yet applied
    store->send(Lab::Cancel{});
    ASSERT_TRUE(lab.ended.waitUntilOpen());
    while (store->runningEffectCount() > 0) ASSERT_TRUE(lab.executor->waitAndRunOne(std::chrono::seconds(10)));
    EXPECT_TRUE(store->state().got.empty());
}

TEST(Delivery, UncancelledResultsAreApplied) {
    BareLab lab;
    auto store = lab.make(true);
    store->send(Lab::Start{1});
    lab.call.open();
    ASSERT_TRUE(lab.ended.waitUntilOpen());
    lab.executor->runUntilIdle();
    EXPECT_EQ(store->state().got, std::vector<int>{1});
}

// An effect counts as running until what its body held is gone: a test that waited for the count
// may end the process at once, and a session freed on the effect's thread meanwhile races the exit.
TEST(Delivery, WhatABodyHeldIsGoneBeforeTheEffectCountsAsEnded) {
    auto executor = std::make_shared<ManualExecutor>();
    // Notes how many tasks waited on the main thread when the last copy went.
    struct Held {
        Held(std::shared_ptr<ManualExecutor> e, std::shared_ptr<std::atomic<long>> q)
            : executor(std::move(e)), queuedAtRelease(std::move(q)) {}
        ~Held() { queuedAtRelease->store(static_cast<long>(executor->pendingCount())); }
        std::shared_ptr<ManualExecutor> executor;
        std::shared_ptr<std::atomic<long>> queuedAtRelease;
    };
    auto queuedAtRelease = std::make_shared<std::atomic<long>>(-1);
    auto slot = std::make_shared<std::shared_ptr<Held>>(std::make_shared<Held>(executor, queuedAtRelease));
    const std::weak_ptr<Held> held = *slot;
    Gate call;
    Store<Lab::State, Lab::Action> store(
        Lab::State{},
        [slot, call](Lab::State&, const Lab::Action&, const Dependencies&) {
            return E::run([held = std::exchange(*slot, nullptr), call](Send<Lab::Action>, std::stop_token) {
                call.wait();
            });
        },
        Dependencies::test(), executor);
    store.send(Lab::Start{1});
    call.open();  // the main thread's copies of the effect are gone by now
    while (store.runningEffectCount() > 0) ASSERT_TRUE(executor->waitAndRunOne(std::chrono::seconds(10)));
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(queuedAtRelease->load(), 0) << "let go only after the store was told the effect ended";
}

TEST(Delivery, DestroyingTheStoreStopsItsEffectsAndDeliversNothing) {
    for (const bool honourStop : {true, false}) {
        SCOPED_TRACE(honourStop ? "body honours its stop token" : "body ignores its stop token");
        BareLab lab;
        auto store = lab.make(honourStop);
        store->send(Lab::Start{1});
        ASSERT_TRUE(lab.call.waitForArrivals());
        const int reducedBefore = *lab.reduced;
        store.reset();
        if (!honourStop) lab.call.open(); // the body finishes after the store is gone
        ASSERT_TRUE(lab.ended.waitUntilOpen());
        lab.executor->runUntilIdle();
        EXPECT_EQ(*lab.reduced, reducedBefore);
        EXPECT_EQ(*lab.sawStop, honourStop);
    }
}

TEST(Store, RefusesUseOffItsMainThread) {
    auto executor = std::make_shared<ManualExecutor>();
    Store<Lab::State, Lab::Action> store(Lab::State{}, Lab::reducer([](const Lab::Action&) { return E::none(); }),
                                         Dependencies::test(), executor);
    std::thread([&] { EXPECT_THROW(store.send(Lab::Got{1}), std::logic_error); }).join();
    store.send(Lab::Got{1});
    EXPECT_EQ(store.state().got, std::vector<int>{1});
}

}  // namespace effect_test
} // namespace
} // namespace tess::storetest
