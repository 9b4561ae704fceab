#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Seconds from 1970-01-01 to 2001-01-01, both 00:00:00 UTC.
inline constexpr std::int64_t kUnixTo2001 = 978307200;

// "yyyy-MM-dd HH:mm:ss" read as UTC, exactly that form -> Unix seconds.
std::optional<std::int64_t> parseSqlUtc(std::string_view text);

// ISO 8601 internet date-time "yyyy-MM-ddTHH:mm:ss" followed by "Z" or an offset (+hh:mm, +hhmm)
// -> Unix seconds. Without a zone the text is read as UTC only when assumeUtcWhenNoZone is set.
// Fractional seconds (".fff") are accepted only when allowFractionalSeconds is set; the default
// form has none. Nothing may follow the zone.
std::optional<double> parseIso8601(std::string_view text, bool assumeUtcWhenNoZone,
                                   bool allowFractionalSeconds = false);

// Unix seconds (rounded down) -> "yyyy-MM-ddTHH:mm:ssZ" in UTC, whatever the locale or TZ;
// nullopt outside the years 0000-9999 or for NaN.
std::optional<std::string> formatIso8601(double unixSeconds);

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (month 1-12, day 1-31).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

struct CivilMonth {
    std::int64_t year;
    int month;  // 1-12
};
// The year and month of a day counted from 1970-01-01 (negative before).
CivilMonth civilMonthFromDays(std::int64_t days);

// Device instants are kept as seconds since 2001-01-01 00:00:00 UTC.
inline constexpr double toSeconds2001(double unixSeconds) { return unixSeconds - double(kUnixTo2001); }
inline constexpr double fromSeconds2001(double seconds2001) { return seconds2001 + double(kUnixTo2001); }

} // namespace tess
