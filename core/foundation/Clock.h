#pragma once

#include <functional>
#include <string_view>

namespace tess {

// The current instant, as Unix seconds with fraction.
struct Clock {
    std::function<double()> now;

    static constexpr std::string_view dependencyKey = "clock";
    static Clock liveValue();
    static Clock testValue(); // unimplemented
};

} // namespace tess
