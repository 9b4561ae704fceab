#include "core/models/ExpiryRules.h"

#include "core/foundation/UtcTime.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace tess {

double currentUnixTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool isExpiredSqlUtc(std::string_view expiresAt, double now) {
    const auto parsed = parseSqlUtc(expiresAt);
    return parsed && double(*parsed) < now;
}

std::optional<double> readInternetTime(std::string_view text) {
    std::string normalized(text);
    std::replace(normalized.begin(), normalized.end(), ' ', 'T');
    return parseIso8601(normalized, /*assumeUtcWhenNoZone=*/true);
}

bool isExpiredInternetTime(std::string_view expiresAt, double now) {
    const auto parsed = readInternetTime(expiresAt);
    return parsed && *parsed < now;
}

}  // namespace tess
