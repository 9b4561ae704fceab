#pragma once

#include <functional>
#include <stop_token>
#include <string_view>

namespace tess {

// Waits `seconds`; returns false when the stop token ended the wait early (or was already set).
struct Sleep {
    std::function<bool(double seconds, std::stop_token)> sleep;

    static constexpr std::string_view dependencyKey = "sleep";
    static Sleep liveValue();
    static Sleep testValue(); // unimplemented
};

} // namespace tess
