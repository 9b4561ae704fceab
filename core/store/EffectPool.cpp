#include "core/store/EffectPool.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace tess {

// Every queued job has one thread promised to it: either an idle thread that was woken for it
// (a "wakeup") or a thread started for it. Threads are joinable: a retiring thread hands its
// handle to `retired`, and the next submit (or shutdown) joins it.
struct EffectPool::Internals {
    struct Job {
        std::function<void()> run;
        std::uint64_t id = 0;
        bool abandonable = false;
    };

    std::chrono::milliseconds idleTimeout;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;     // a thread retired
    std::deque<Job> jobs;
    std::map<std::uint64_t, std::stop_source> stops;   // submitted jobs not finished yet
    std::uint64_t nextId = 0;
    std::map<std::thread::id, std::thread> workers;
    std::vector<std::thread> retired;
    std::size_t threads = 0;
    std::size_t idle = 0;
    std::size_t wakeups = 0;
    std::size_t abandonable = 0;   // threads running a job the quit does not wait for
    std::size_t finishing = 0;     // holds of work that must run to its end
    std::condition_variable finished;   // the last of them went
    bool closing = false;    // idle threads retire at once
    bool quitting = false;   // shutdown began: no new jobs
    std::stop_source quit;   // fired when shutdown begins

    void retire() {
        --threads;
        if (auto it = workers.find(std::this_thread::get_id()); it != workers.end()) {
            retired.push_back(std::move(it->second));
            workers.erase(it);
        }
        ended.notify_all();
    }

    std::vector<std::thread> takeRetired() { return std::exchange(retired, {}); }
};

namespace {

// The quit of the pool this thread works for, and the pool; set once when the thread starts.
thread_local std::stop_token threadQuit;
thread_local std::weak_ptr<EffectPool::Internals> threadPool;

void joinAll(std::vector<std::thread> threads) {
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void workerLoop(const std::shared_ptr<EffectPool::Internals>& in) {
    threadQuit = in->quit.get_token();
    threadPool = in;
    std::unique_lock lock(in->mutex);
    for (;;) {
        while (!in->jobs.empty()) {
            auto job = std::move(in->jobs.front());
            in->jobs.pop_front();
            if (job.abandonable) ++in->abandonable;
            lock.unlock();
            job.run();
            job.run = nullptr;
            lock.lock();
            if (job.abandonable) --in->abandonable;
            in->stops.erase(job.id);
        }
        ++in->idle;
        const bool woken = in->wake.wait_for(lock, in->idleTimeout,
                                             [&] { return in->wakeups > 0 || in->closing; });
        --in->idle;
        in->ended.notify_all();  // a closing pool waits for its idle threads to go
        if (woken && in->wakeups > 0) {
            --in->wakeups;
            continue;
        }
        if (!in->jobs.empty()) continue;
        in->retire();
        return;
    }
}

} // namespace

EffectPool::EffectPool(std::chrono::milliseconds idleTimeout)
    : internals_(std::make_shared<Internals>()) {
    internals_->idleTimeout = idleTimeout;
}

EffectPool::~EffectPool() {
    std::vector<std::thread> finished;
    {
        std::unique_lock lock(internals_->mutex);
        internals_->closing = true;
        internals_->wake.notify_all();
        // Idle threads retire at once and are joined: none is still ending (running the thread-exit
        // clean-up of the libraries its jobs used) while the process that destroys the pool exits.
        internals_->ended.wait(lock, [&] { return internals_->idle == 0; });
        // Running jobs finish on their own: their threads are no longer ours to join.
        for (auto& [id, thread] : internals_->workers) thread.detach();
        finished = internals_->takeRetired();
    }
    joinAll(std::move(finished));
}

std::shared_ptr<EffectPool> EffectPool::shared() {
    static const std::shared_ptr<EffectPool> pool = std::make_shared<EffectPool>();
    return pool;
}

void EffectPool::submit(std::function<void()> job, std::stop_source stop) {
    enqueue(std::move(job), std::move(stop), false);
}

void EffectPool::submitAbandonable(std::function<void()> job, std::stop_source stop) {
    enqueue(std::move(job), std::move(stop), true);
}

void EffectPool::enqueue(std::function<void()> job, std::stop_source stop, bool abandonable) {
    std::unique_lock lock(internals_->mutex);
    if (internals_->quitting) throw std::logic_error("the effect pool has shut down");
    auto finished = internals_->takeRetired();
    const std::uint64_t id = ++internals_->nextId;
    internals_->jobs.push_back(Internals::Job{std::move(job), id, abandonable});
    if (stop.stop_possible()) internals_->stops.emplace(id, std::move(stop));
    if (internals_->idle > internals_->wakeups) {
        ++internals_->wakeups;
        lock.unlock();
        internals_->wake.notify_one();
        joinAll(std::move(finished));
        return;
    }
    ++internals_->threads;
    try {
        std::thread thread([in = internals_] { workerLoop(in); });
        const auto threadId = thread.get_id();
        internals_->workers.emplace(threadId, std::move(thread));
    } catch (...) {
        --internals_->threads;
        internals_->jobs.pop_back();
        internals_->stops.erase(id);
        throw;
    }
    lock.unlock();
    joinAll(std::move(finished));
}

bool EffectPool::shutdown(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::stop_source> toStop;
    {
        std::lock_guard lock(internals_->mutex);
        internals_->quitting = true;
        internals_->closing = true;
        for (auto& [id, stop] : internals_->stops) toStop.push_back(stop);
    }
    internals_->wake.notify_all();
    // Outside the lock: stop callbacks run right here and may take locks of their own.
    internals_->quit.request_stop();
    for (auto& stop : toStop) stop.request_stop();

    std::vector<std::thread> finished;
    {
        std::unique_lock lock(internals_->mutex);
        internals_->ended.wait_until(lock, deadline, [&] { return internals_->threads == internals_->abandonable; });
        const bool drained = internals_->threads == 0;
        finished = internals_->takeRetired();
        if (!drained) {
            lock.unlock();
            joinAll(std::move(finished));
            return false;
        }
    }
    joinAll(std::move(finished));
    return true;
}

std::stop_token EffectPool::quitToken() { return threadQuit; }

void EffectPool::announceQuit() { internals_->quit.request_stop(); }

std::shared_ptr<void> EffectPool::holdFinishing() {
    const std::shared_ptr<Internals> in = threadPool.lock();
    if (!in) return nullptr;
    {
        std::lock_guard lock(in->mutex);
        ++in->finishing;
    }
    // The hold keeps nothing but the pool's internals; letting go counts down.
    return std::shared_ptr<void>(nullptr, [in](void*) {
        std::lock_guard lock(in->mutex);
        if (--in->finishing == 0) in->finished.notify_all();
    });
}

bool EffectPool::waitForFinishing(std::chrono::milliseconds limit) const {
    std::unique_lock lock(internals_->mutex);
    return internals_->finished.wait_for(lock, limit, [&] { return internals_->finishing == 0; });
}

std::size_t EffectPool::threadCount() const {
    std::lock_guard lock(internals_->mutex);
    return internals_->threads;
}

std::size_t EffectPool::idleThreadCount() const {
    std::lock_guard lock(internals_->mutex);
    return internals_->idle;
}

} // namespace tess
