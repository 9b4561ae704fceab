#include "core/store/Store.h"
#include "ui/platform/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

namespace tess {
namespace {
namespace qt_main_thread_executor_test {

// Runs the event loop until `done` or a generous bound.
bool spinUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(QtMainThreadExecutor, RunsTasksFromOtherThreadsOnTheGuiThreadInPostingOrder) {
    auto executor = std::make_shared<QtMainThreadExecutor>();
    std::vector<int> ran;
    bool allOnGuiThread = true;
    QThread* gui = QCoreApplication::instance()->thread();
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) {
            executor->post([&, i] {
                allOnGuiThread = allOnGuiThread && QThread::currentThread() == gui;
                ran.push_back(i);
            });
        }
    });
    poster.join();
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 200; }));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnGuiThread);
}

TEST(QtMainThreadExecutor, DeliversEffectResultsToAStoreAndMayBeReleasedOffTheGuiThread) {
    struct Got { int n = 0; };
    struct Start {};
    using Action = std::variant<Start, Got>;
    struct State {
        int got = 0;
        bool operator==(const State&) const = default;
    };
    auto reduce = [](State& s, const Action& a, const Dependencies&) {
        if (const auto* got = std::get_if<Got>(&a)) s.got = got->n;
        if (std::holds_alternative<Start>(a)) {
            return Effect<Action>::run([](Send<Action> send, std::stop_token) { send(Got{5}); });
        }
        return Effect<Action>::none();
    };
    auto store = std::make_unique<Store<State, Action>>(State{}, reduce, Dependencies::test(),
                                                        std::make_shared<QtMainThreadExecutor>());
    store->send(Start{});
    ASSERT_TRUE(spinUntil([&] { return store->state().got == 5 && store->runningEffectCount() == 0; }));

    // An executor whose last owner is another thread is handed back to the GUI thread for deletion.
    auto executor = std::make_shared<QtMainThreadExecutor>();
    std::thread([e = std::move(executor)]() mutable { e.reset(); }).join();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qt_main_thread_executor_test
} // namespace
} // namespace tess
