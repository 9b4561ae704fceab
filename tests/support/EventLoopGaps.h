#pragma once
// Watches the main thread's event loop: a 10 ms timer notes the longest time between two of its
// ticks. A loop held by a blocking call shows as a gap as long as the call.
//
// Each gap is also split by the thread's own clock (ThreadClock): the processor time it ran, the
// time it waited for a processor, and the time it slept. A busy machine stretches a gap's wall
// time and its processor time, but it never makes the thread sleep: a loop held by a wait for a
// silent peer shows as sleep (longestSleep), one held by work done in one piece as processor time
// (longestWork), to be set beside the same work's own processor time in the same run.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ThreadClock.h"

namespace tess::testing {

class EventLoopGaps : public QObject {
public:
    using Span = ThreadClock::Span;

    EventLoopGaps() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        last_ = clock_.now();
        timer_.start();
    }

    // The longest gap so far, the one still open included.
    std::chrono::milliseconds longest() const { return ms(widest().wall); }
    // The most processor time the thread spent within one gap.
    std::chrono::milliseconds longestWork() const { return ms(busiest().ran); }
    // The longest the thread slept within one gap: neither running nor waiting for a processor.
    std::chrono::milliseconds longestSleep() const { return ms(sleepiest().asleep()); }
    // What the thread slept in all within the gaps that slept longer than `over` (far above the
    // timer's own sleep): a loop held by many waits in a row, each its own gap.
    std::chrono::milliseconds sleptInAll(std::chrono::milliseconds over) const {
        const auto now = open().asleep();
        return ms(slept(held_, over) + (now > over ? now : ThreadClock::Duration::zero()));
    }

    // The widest gap, the busiest and the sleepiest, each with its parts, for a failure's message.
    std::string describe() const {
        return "longest gap " + describe(widest()) + "; busiest " + describe(busiest()) +
               "; sleepiest " + describe(sleepiest()) + (clock_.knowsQueueing() ? "" : " (no scheduler statistics)");
    }

private:
    static std::chrono::milliseconds ms(ThreadClock::Duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d);
    }
    static std::string describe(const Span& gap) {
        return std::to_string(ms(gap.wall).count()) + " ms (ran " + std::to_string(ms(gap.ran).count()) +
               ", waited for a processor " + std::to_string(ms(gap.queued).count()) + ", slept " +
               std::to_string(ms(gap.asleep()).count()) + ")";
    }

    Span open() const { return ThreadClock::between(last_, clock_.now()); }
    static ThreadClock::Duration slept(const std::vector<ThreadClock::Duration>& gaps, std::chrono::milliseconds over) {
        ThreadClock::Duration all{};
        for (const auto gap : gaps) {
            if (gap > over) all += gap;
        }
        return all;
    }
    Span widest() const {
        const Span now = open();
        return now.wall > widest_.wall ? now : widest_;
    }
    Span busiest() const {
        const Span now = open();
        return now.ran > busiest_.ran ? now : busiest_;
    }
    Span sleepiest() const {
        const Span now = open();
        return now.asleep() > sleepiest_.asleep() ? now : sleepiest_;
    }

    void tick() {
        const ThreadClock::Reading now = clock_.now();
        const Span gap = ThreadClock::between(last_, now);
        if (gap.wall > widest_.wall) widest_ = gap;
        if (gap.ran > busiest_.ran) busiest_ = gap;
        if (gap.asleep() > sleepiest_.asleep()) sleepiest_ = gap;
        if (gap.asleep() > kHeld) held_.push_back(gap.asleep());
        last_ = now;
    }

    QTimer timer_;
    ThreadClock clock_;
    ThreadClock::Reading last_;
    Span widest_;
    Span busiest_;
    Span sleepiest_;
    // The sleeps of gaps far longer than a tick, kept for sleptInAll().
    static constexpr std::chrono::milliseconds kHeld{20};
    std::vector<ThreadClock::Duration> held_;
};

}  // namespace tess::testing
