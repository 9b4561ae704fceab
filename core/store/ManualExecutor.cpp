#include "core/store/ManualExecutor.h"

#include <utility>

namespace tess {

void ManualExecutor::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
}

bool ManualExecutor::runOne(std::unique_lock<std::mutex>& lock) {
    if (tasks_.empty()) return false;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    task = nullptr; // release what it captured before taking the lock again
    lock.lock();
    return true;
}

std::size_t ManualExecutor::runUntilIdle() {
    std::unique_lock lock(mutex_);
    std::size_t count = 0;
    while (runOne(lock)) ++count;
    return count;
}

bool ManualExecutor::waitAndRunOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); })) return false;
    return runOne(lock);
}

std::size_t ManualExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

} // namespace tess
