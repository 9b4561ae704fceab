#include "core/foundation/Clock.h"

#include "core/foundation/Unimplemented.h"

#include <chrono>

namespace tess {

Clock Clock::liveValue() {
    return Clock{[] {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration<double>(since).count();
    }};
}

Clock Clock::testValue() {
    return Clock{[]() -> double { unimplemented("clock.now"); }};
}

} // namespace tess
