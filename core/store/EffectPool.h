#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace tess {

// The threads effects run on. Elastic: a job starts at once on an idle thread or, when every
// thread is busy, on a new one, so a long transfer never holds up a short request. A thread that
// stays idle for `idleTimeout` retires. Threads are detached and keep the pool's internals alive,
// so destroying the pool never waits for a running job.
class EffectPool {
public:
    explicit EffectPool(std::chrono::milliseconds idleTimeout = std::chrono::seconds(10));
    ~EffectPool();
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    // The process-wide pool stores use unless given one.
    static std::shared_ptr<EffectPool> shared();

    void submit(std::function<void()> job);

    // Threads alive right now (busy or idle).
    std::size_t threadCount() const;

    struct Internals;

private:
    std::shared_ptr<Internals> internals_;
};

} // namespace tess
