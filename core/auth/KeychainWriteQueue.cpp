#include "core/auth/KeychainWriteQueue.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tess {
namespace {

struct Queue {
    std::mutex mutex;
    bool running = false;
    std::optional<KeychainWriteQueue::Work> waiting;
    bool intentWritten = false;  // by a sign-in whose work (or a later one) has not begun

    // Under the lock.
    bool place(KeychainWriteQueue::Work work) {
        waiting = std::move(work);
        if (running) return false;
        running = true;
        return true;
    }

    std::optional<KeychainWriteQueue::Work> next() {
        std::lock_guard lock(mutex);
        if (!waiting) {
            running = false;
            return std::nullopt;
        }
        auto work = std::move(waiting);
        waiting.reset();
        intentWritten = false;
        return work;
    }
};

}  // namespace

KeychainWriteQueue KeychainWriteQueue::make() {
    auto queue = std::make_shared<Queue>();
    KeychainWriteQueue client;
    client.enqueue = [queue](Work work) {
        std::lock_guard lock(queue->mutex);
        return queue->place(std::move(work));
    };
    client.enqueueUnlessWaiting = [queue](Work work) {
        std::lock_guard lock(queue->mutex);
        if (queue->waiting) return false;
        return queue->place(std::move(work));
    };
    client.enqueueWithIntent = [queue](Work work, const Work& intent) {
        std::lock_guard lock(queue->mutex);
        const bool mine = queue->place(std::move(work));
        queue->intentWritten = true;
        intent();
        return mine;
    };
    client.recordUnlessOverruled = [queue](const Work& record) {
        std::lock_guard lock(queue->mutex);
        if (queue->intentWritten) return false;
        record();
        return true;
    };
    client.drain = [queue] {
        while (auto work = queue->next()) (*work)();
    };
    return client;
}

}  // namespace tess
