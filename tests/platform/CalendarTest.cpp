#include "core/platform/Calendar.h"

#include <chrono>
#include <optional>

#include <gtest/gtest.h>

#include "core/foundation/UtcTime.h"
#include "tests/models/TimeZoneGuard.h"

namespace tess {
namespace {
namespace calendar_test {

using namespace std::chrono_literals;

double utc(const char* text) { return double(*parseSqlUtc(text)); }

struct Row {
    const char* name;
    double instant;
    double expectedStart;
};

TEST(Calendar, FixedZonesStartTheMonthAtLocalMidnight) {
    struct ZoneRow {
        std::chrono::seconds offset;
        Row row;
    };
    const ZoneRow rows[] = {
        {0s, {"UTC mid-month", utc("2026-03-15 12:00:00"), utc("2026-03-01 00:00:00")}},
        {0s, {"UTC first second", utc("2026-03-01 00:00:00"), utc("2026-03-01 00:00:00")}},
        {1h, {"UTC+1, still February in UTC", utc("2026-02-28 23:30:00"), utc("2026-02-28 23:00:00")}},
        {-5h, {"UTC-5, still February locally", utc("2026-03-01 04:59:59"), utc("2026-02-01 05:00:00")}},
        {-5h, {"UTC-5 mid-month", utc("2026-03-15 12:00:00"), utc("2026-03-01 05:00:00")}},
        {14h, {"leap February", utc("2024-02-29 09:00:00"), utc("2024-01-31 10:00:00")}},
        {0s, {"before 1970", utc("1969-12-31 23:00:00"), utc("1969-12-01 00:00:00")}},
    };
    for (const ZoneRow& z : rows) {
        EXPECT_EQ(Calendar::fixedOffset(z.offset).startOfMonth(z.row.instant), z.row.expectedStart) << z.row.name;
    }
    EXPECT_EQ(Calendar::fixedOffset(0s).startOfMonth(1e300), std::nullopt);
}

TEST(Calendar, TheLiveCalendarFollowsTheLocalZoneWithItsDaylightSaving) {
    // POSIX zone rules need no zone database: New York, and a fixed zone east of UTC.
    testing::TimeZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    const Calendar calendar = Calendar::liveValue();
    // 1 March is in winter time (UTC-5); 1 April in summer time (UTC-4).
    EXPECT_EQ(calendar.startOfMonth(utc("2026-03-15 12:00:00")), utc("2026-03-01 05:00:00"));
    EXPECT_EQ(calendar.startOfMonth(utc("2026-04-15 12:00:00")), utc("2026-04-01 04:00:00"));
    EXPECT_EQ(calendar.startOfMonth(utc("2026-03-01 04:59:59")), utc("2026-02-01 05:00:00"));
}

}  // namespace calendar_test
}  // namespace
}  // namespace tess
