#pragma once

#include "core/store/MainThreadExecutor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tess {

// A main-thread executor for tests and benchmarks: posted tasks wait in a queue until the owning
// thread drains it explicitly.
class ManualExecutor final : public MainThreadExecutor {
public:
    void post(std::function<void()> task) override;

    // Runs queued tasks, including those they post, until the queue is empty. Returns how many ran.
    std::size_t runUntilIdle();

    // Runs the oldest queued task, waiting up to `timeout` for one to arrive. False on time-out.
    bool waitAndRunOne(std::chrono::milliseconds timeout);

    std::size_t pendingCount() const;

private:
    bool runOne(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace tess
