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

bool isExpiredInternetTime(std::string_view expiresAt, double now) {
    std::string text(expiresAt);
    std::replace(text.begin(), text.end(), ' ', 'T');
    const auto parsed = parseIso8601(text, /*assumeUtcWhenNoZone=*/true);
    return parsed && *parsed < now;
}

}  // namespace tess
