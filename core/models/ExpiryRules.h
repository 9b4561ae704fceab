#pragma once

#include <optional>
#include <string_view>

namespace tess {

// The current instant as Unix seconds (with fraction).
double currentUnixTime();

// Expiry tests of the service's time texts. A text that does not parse is never expired; an
// expiry equal to `now` is not expired yet.

// "yyyy-MM-dd HH:mm:ss" read as UTC (Gregorian, independent of locale and calendar).
bool isExpiredSqlUtc(std::string_view expiresAt, double now);

// Spaces become "T"; the text is then read as an internet date-time ("yyyy-MM-ddTHH:mm:ss" and a
// zone, no fractional seconds). A text without a zone designator is read as UTC; one that carries
// "Z" or an offset is read with its zone.
bool isExpiredInternetTime(std::string_view expiresAt, double now);

// The instant of a service time text read by the rule above, as Unix seconds; none when unreadable.
std::optional<double> readInternetTime(std::string_view text);

}  // namespace tess
