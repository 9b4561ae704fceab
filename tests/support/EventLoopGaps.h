#pragma once
// Watches the main thread's event loop: a 10 ms timer notes the longest time between two of its
// ticks. A loop held by a blocking call shows as a gap as long as the call.

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace tess::testing {

class EventLoopGaps : public QObject {
public:
    EventLoopGaps() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        last_ = Clock::now();
        timer_.start();
    }

    // The longest gap so far, the one still open included.
    std::chrono::milliseconds longest() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(longest_, Clock::now() - last_));
    }

private:
    using Clock = std::chrono::steady_clock;

    void tick() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
};

}  // namespace tess::testing
