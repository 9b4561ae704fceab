#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace tess {

// The user's calendar and time zone, as far as features need them.
struct Calendar {
    // Midnight at the start of the first day of the month that holds `unixSeconds`, in local time,
    // as Unix seconds; none when the calendar cannot build that instant.
    std::function<std::optional<double>(double unixSeconds)> startOfMonth;

    static constexpr std::string_view dependencyKey = "calendar";
    static Calendar liveValue();  // the process's time zone (localtime_r, mktime)
    static Calendar testValue();  // unimplemented

    // A Gregorian calendar in a zone that is always `offsetEastOfUtc` ahead of UTC (no daylight
    // saving), independent of the process's time zone.
    static Calendar fixedOffset(std::chrono::seconds offsetEastOfUtc);
};

}  // namespace tess
