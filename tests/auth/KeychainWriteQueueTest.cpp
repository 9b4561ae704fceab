#include <optional>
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

// A later sign-in's intent, written while earlier work runs, overrules that work's record until a
// later piece begins: the record never lands after the intent, and the later piece records.
TEST(KeychainWriteQueue, AnIntentWrittenMeanwhileOverrulesTheRunningWorksRecord) {
    enum class Kind { plain, intent, unlessWaiting };
    struct Row {
        const char* name;
        std::vector<Kind> later;
        std::vector<std::string> log;
    };
    const std::vector<Row> rows = {
        {"nothing more", {}, {"record first"}},
        {"a plain piece", {Kind::plain}, {"record first", "record later"}},
        {"an intent", {Kind::intent}, {"intent", "overruled first", "record later"}},
        {"an intent whose work a plain piece replaces", {Kind::intent, Kind::plain},
         {"intent", "overruled first", "record later"}},
        {"an intent, then a piece unless waiting", {Kind::intent, Kind::unlessWaiting},
         {"intent", "overruled first", "record later"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const KeychainWriteQueue queue = KeychainWriteQueue::make();
        auto log = std::make_shared<CallLog>();
        const auto piece = [log, queue](std::string name, std::optional<Gate> held = std::nullopt) {
            return [log, queue, name, held] {
                if (held) held->wait();
                const bool recorded = queue.recordUnlessOverruled([&] { log->add("record " + name); });
                if (!recorded) log->add("overruled " + name);
            };
        };
        Gate held;
        ASSERT_TRUE(queue.enqueue(piece("first", held)));
        std::thread runner([&] { queue.drain(); });
        ASSERT_TRUE(held.waitForArrivals());
        for (const Kind kind : row.later) {
            if (kind == Kind::intent) {
                queue.enqueueWithIntent(piece("later"), [log] { log->add("intent"); });
            } else if (kind == Kind::unlessWaiting) {
                queue.enqueueUnlessWaiting(piece("later"));
            } else {
                queue.enqueue(piece("later"));
            }
        }
        held.open();
        runner.join();
        EXPECT_EQ(log->all(), row.log);
        EXPECT_TRUE(queue.recordUnlessOverruled([] {})) << "a later sign-in's own work ended it";
    }
}

}  // namespace keychain_write_queue_test
}  // namespace
}  // namespace tess
