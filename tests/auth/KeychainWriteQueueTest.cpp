#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/auth/KeychainWriteQueue.h"
#include "core/store/Gate.h"
#include "tests/auth/AuthFakes.h"

namespace tess {
namespace {
namespace keychain_write_queue_test {

using test::CallLog;

// Work handed in while the first piece runs: which pieces run after it, on the first caller's thread.
TEST(KeychainWriteQueue, RunsOnePieceAtATimeAndOnlyTheLatestWaitingOne) {
    struct Later {
        std::string name;
        bool unlessWaiting;
    };
    struct Row {
        const char* name;
        std::vector<Later> later;
        std::vector<std::string> ran;
    };
    const std::vector<Row> rows = {
        {"nothing more", {}, {"first"}},
        {"one piece waits", {{"b", false}}, {"first", "b"}},
        {"a newer piece replaces a waiting one", {{"b", false}, {"c", false}}, {"first", "c"}},
        {"a piece unless waiting joins an empty wait", {{"c", true}}, {"first", "c"}},
        {"a piece unless waiting never replaces one", {{"b", false}, {"c", true}}, {"first", "b"}},
        {"a piece replaces one unless waiting", {{"c", true}, {"b", false}}, {"first", "b"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const KeychainWriteQueue queue = KeychainWriteQueue::make();
        auto log = std::make_shared<CallLog>();
        Gate held;
        const auto thread = std::make_shared<std::thread::id>();
        ASSERT_TRUE(queue.enqueue([log, held, thread] {
            held.wait();
            *thread = std::this_thread::get_id();
            log->add("first");
        }));
        std::thread runner([&] { queue.drain(); });
        ASSERT_TRUE(held.waitForArrivals());
        for (const Later& later : row.later) {
            auto piece = [log, thread, name = later.name] {
                if (std::this_thread::get_id() == *thread) log->add(name);
            };
            EXPECT_FALSE(later.unlessWaiting ? queue.enqueueUnlessWaiting(piece) : queue.enqueue(piece))
                << "the running caller takes it";
        }
        EXPECT_TRUE(log->all().empty()) << "nothing ran beside the first piece";
        held.open();
        runner.join();
        EXPECT_EQ(log->all(), row.ran);
        EXPECT_TRUE(queue.enqueue([] {})) << "idle again: the next caller runs the queue";
        queue.drain();
    }
}

}  // namespace keychain_write_queue_test
}  // namespace
}  // namespace tess
