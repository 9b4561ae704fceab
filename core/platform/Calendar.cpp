#include "core/platform/Calendar.h"

#include "core/foundation/Unimplemented.h"
#include "core/foundation/UtcTime.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

namespace tess {
namespace {

// Whole seconds an instant may have and still fit every step below.
bool representable(double unixSeconds) {
    return std::isfinite(unixSeconds) && std::fabs(unixSeconds) < 1e15;
}

std::optional<double> localStartOfMonth(double unixSeconds) {
    if (!representable(unixSeconds)) return std::nullopt;
    const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr) return std::nullopt;
    std::tm first{};
    first.tm_year = local.tm_year;
    first.tm_mon = local.tm_mon;
    first.tm_mday = 1;
    first.tm_isdst = -1;  // whatever holds in the zone at that midnight
    const std::time_t start = std::mktime(&first);
    if (start == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<double>(start);
}

}  // namespace

Calendar Calendar::liveValue() { return Calendar{localStartOfMonth}; }

Calendar Calendar::testValue() {
    return Calendar{[](double) -> std::optional<double> { unimplemented("calendar.startOfMonth"); }};
}

Calendar Calendar::fixedOffset(std::chrono::seconds offsetEastOfUtc) {
    const auto offset = static_cast<std::int64_t>(offsetEastOfUtc.count());
    return Calendar{[offset](double unixSeconds) -> std::optional<double> {
        if (!representable(unixSeconds)) return std::nullopt;
        const auto localSeconds = static_cast<std::int64_t>(std::floor(unixSeconds)) + offset;
        std::int64_t days = localSeconds / 86400;
        if (localSeconds % 86400 < 0) --days;
        const CivilMonth month = civilMonthFromDays(days);
        return static_cast<double>(daysFromCivil(month.year, month.month, 1) * 86400 - offset);
    }};
}

}  // namespace tess
