#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

namespace tess {

// The threads effects run on. Elastic: a job starts at once on an idle thread or, when every
// thread is busy, on a new one, so a long transfer never holds up a short request. A thread that
// stays idle for `idleTimeout` retires.
//
// Quitting: shutdown() cancels every job (running or still queued), refuses new ones and waits
// until every thread has ended. Without it, destroying the pool waits only for its idle threads
// to end: running jobs finish on their own and keep the pool's internals alive.
class EffectPool {
public:
    explicit EffectPool(std::chrono::milliseconds idleTimeout = std::chrono::seconds(10));
    ~EffectPool();
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    // The process-wide pool stores use unless given one.
    static std::shared_ptr<EffectPool> shared();

    // Runs `job` on a pool thread. `stop`, when it has a stop state, is what shutdown() triggers
    // to cancel the job. Throws std::logic_error once shutdown() has begun.
    void submit(std::function<void()> job, std::stop_source stop = std::stop_source(std::nostopstate));

    // Runs `job` as submit() does, but shutdown() does not wait for it: for a call into a library
    // that cannot be cancelled and that a silent peer holds for long (a bus library's connect).
    // While it runs at the quit, shutdown() reports work still running, so that the process ends
    // without running the static destructors that would wait for that library.
    void submitAbandonable(std::function<void()> job, std::stop_source stop = std::stop_source(std::nostopstate));

    // Cancels every job and waits until all threads have ended, at most `limit`, or until only
    // abandonable jobs run. True when drained: no thread of the pool runs any more. False when
    // work is still running; the caller must then end the process without running static
    // destructors.
    // Call it once, from a thread that is not a pool thread.
    bool shutdown(std::chrono::milliseconds limit);

    // The quit of the pool whose thread calls this: fires when its shutdown() begins, or at
    // announceQuit(). Off a pool thread, a token that never fires.
    static std::stop_token quitToken();
    // Fires the quit as shutdown() begins with, and nothing more: no job is cancelled and new
    // ones are still taken. For a quit that ends the process from aside while the thread that
    // would shut the pool down is held elsewhere: work that waits for a person stops waiting,
    // work that must finish runs on. Any thread.
    void announceQuit();

    // Marks work of the calling thread's pool that must run to its end (MustFinish) for as long as
    // the returned hold lives. Off a pool thread, a hold that marks nothing.
    [[nodiscard]] static std::shared_ptr<void> holdFinishing();
    // Waits, at most `limit`, until no work of this pool is marked as having to finish; true when
    // none is. Any thread.
    bool waitForFinishing(std::chrono::milliseconds limit) const;

    // Threads alive right now (busy or idle), and those of them waiting for a job.
    std::size_t threadCount() const;
    std::size_t idleThreadCount() const;

    struct Internals;

private:
    void enqueue(std::function<void()> job, std::stop_source stop, bool abandonable);

    std::shared_ptr<Internals> internals_;
};

} // namespace tess
