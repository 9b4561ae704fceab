#include "core/store/EffectPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace tess {

// Every queued job has one thread promised to it: either an idle thread that was woken for it
// (a "wakeup") or a thread started for it.
struct EffectPool::Internals {
    std::chrono::milliseconds idleTimeout;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::size_t threads = 0;
    std::size_t idle = 0;
    std::size_t wakeups = 0;
    bool closing = false;
};

namespace {

void workerLoop(const std::shared_ptr<EffectPool::Internals>& in) {
    std::unique_lock lock(in->mutex);
    for (;;) {
        while (!in->jobs.empty()) {
            auto job = std::move(in->jobs.front());
            in->jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
        ++in->idle;
        const bool woken = in->wake.wait_for(lock, in->idleTimeout,
                                             [&] { return in->wakeups > 0 || in->closing; });
        --in->idle;
        if (woken && in->wakeups > 0) {
            --in->wakeups;
            continue;
        }
        if (!in->jobs.empty()) continue;
        --in->threads;
        return;
    }
}

} // namespace

EffectPool::EffectPool(std::chrono::milliseconds idleTimeout)
    : internals_(std::make_shared<Internals>()) {
    internals_->idleTimeout = idleTimeout;
}

EffectPool::~EffectPool() {
    {
        std::lock_guard lock(internals_->mutex);
        internals_->closing = true;
    }
    internals_->wake.notify_all();
}

std::shared_ptr<EffectPool> EffectPool::shared() {
    static const std::shared_ptr<EffectPool> pool = std::make_shared<EffectPool>();
    return pool;
}

void EffectPool::submit(std::function<void()> job) {
    std::unique_lock lock(internals_->mutex);
    internals_->jobs.push_back(std::move(job));
    if (internals_->idle > internals_->wakeups) {
        ++internals_->wakeups;
        lock.unlock();
        internals_->wake.notify_one();
        return;
    }
    ++internals_->threads;
    try {
        std::thread([in = internals_] { workerLoop(in); }).detach();
    } catch (...) {
        --internals_->threads;
        internals_->jobs.pop_back();
        throw;
    }
}

std::size_t EffectPool::threadCount() const {
    std::lock_guard lock(internals_->mutex);
    return internals_->threads;
}

} // namespace tess
