#include "core/foundation/Sleep.h"

#include "core/foundation/Unimplemented.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tess {
namespace {

// About 31 years: longer waits are clamped so that the duration conversion cannot overflow.
constexpr double kLongestWait = 1e9;

bool liveSleep(double seconds, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    if (!(seconds > 0)) return true; // zero, negative and NaN do not wait
    if (seconds > kLongestWait) seconds = kLongestWait;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

} // namespace

Sleep Sleep::liveValue() {
    return Sleep{liveSleep};
}

Sleep Sleep::testValue() {
    return Sleep{[](double, std::stop_token) -> bool { unimplemented("sleep.sleep"); }};
}

} // namespace tess
