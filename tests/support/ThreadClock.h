#pragma once
// One thread's own account of the wall clock: the processor time it ran, the time it stood ready
// while other work had the processors (the kernel's scheduler statistics), and what is left: the
// time it slept, blocked in a call or idle. A busy machine stretches the first two; only a wait
// for someone else (a peer that never answers) or for a timer lengthens the sleep.

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/foundation/FileDescriptor.h"

namespace tess::testing {

class ThreadClock {
public:
    using Duration = std::chrono::nanoseconds;

    struct Reading {
        std::chrono::steady_clock::time_point wall;
        Duration ran{};
        Duration queued{};
    };

    // What the thread did between two readings.
    struct Span {
        Duration wall{};
        Duration ran{};      // on a processor
        Duration queued{};   // ready, waiting for a processor
        Duration asleep() const { return std::max(Duration::zero(), wall - ran - queued); }
    };

    // The calling thread's clock; readable from any thread.
    ThreadClock() : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
        if (::pthread_getcpuclockid(::pthread_self(), &cpu_) != 0) cpu_ = CLOCK_THREAD_CPUTIME_ID;
    }

    // Without the scheduler statistics (a kernel built without them), time spent waiting for a
    // processor counts as sleep.
    bool knowsQueueing() const { return schedstat_.get() >= 0; }

    Reading now() const {
        Reading reading{std::chrono::steady_clock::now(), {}, {}};
        timespec cpu{};
        if (::clock_gettime(cpu_, &cpu) == 0) reading.ran = std::chrono::seconds(cpu.tv_sec) + Duration(cpu.tv_nsec);
        reading.queued = queued();
        return reading;
    }

    static Span between(const Reading& from, const Reading& to) {
        return {to.wall - from.wall, to.ran - from.ran, to.queued - from.queued};
    }

private:
    // The second field of "<ran ns> <queued ns> <slices>".
    Duration queued() const {
        if (schedstat_.get() < 0) return {};
        char text[128] = {};
        const ssize_t got = ::pread(schedstat_.get(), text, sizeof text - 1, 0);
        if (got <= 0) return {};
        char* end = nullptr;
        std::strtoull(text, &end, 10);
        return Duration(static_cast<Duration::rep>(std::strtoull(end, nullptr, 10)));
    }

    FileDescriptor schedstat_;
    clockid_t cpu_{};
};

}  // namespace tess::testing
