#pragma once
// Turning the main thread's event loop from a test: for a while, or until something holds.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>

namespace tess::testing {

inline void spinFor(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Whether `done()` came to hold within `limit`.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Whether `done()` came to hold while `progress()` kept growing: work a loaded machine slows is
// waited for as long as it goes on, work that made no progress for `stall` is given up on.
inline bool spinWhileProgressing(const std::function<bool()>& done, const std::function<long long()>& progress,
                                 std::chrono::milliseconds stall = std::chrono::seconds(60)) {
    long long reached = progress();
    while (!done()) {
        if (!spinUntil([&] { return done() || progress() != reached; }, stall)) return false;
        reached = progress();
    }
    return true;
}

}  // namespace tess::testing
