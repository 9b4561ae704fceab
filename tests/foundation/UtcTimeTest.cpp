#include "core/foundation/UtcTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace utc_time_test {

// Parsing must not depend on the machine's zone: run everything far from UTC.
class UtcTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "Pacific/Auckland", 1);
        tzset();
    }
    void TearDown() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> savedTz_;
};

TEST_F(UtcTimeTest, SqlFormIsReadAsUtc) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"1970-01-01 00:00:00", 0},
        {"1969-12-31 23:59:59", -1},
        {"2001-01-01 00:00:00", kUnixTo2001},
        {"2025-06-01 08:30:00", 1748766600},
        {"2024-02-29 12:00:00", 1709208000},   // leap year
        {"2000-02-29 23:59:59", 951868799},    // divisible by 400: leap
        {"2999-01-01 00:00:00", 32472144000},
        {"0001-01-01 00:00:00", -62135596800},
        {"9999-12-31 23:59:59", 253402300799},
        {"2023-02-29 00:00:00", std::nullopt}, // not a leap year
        {"1900-02-29 00:00:00", std::nullopt}, // divisible by 100: not leap
        {"2025-02-30 00:00:00", std::nullopt},
        {"2025-04-31 00:00:00", std::nullopt},
        {"2025-13-01 00:00:00", std::nullopt},
        {"2025-00-10 00:00:00", std::nullopt},
        {"2025-01-00 00:00:00", std::nullopt},
        {"2025-06-01 24:00:00", std::nullopt},
        {"2025-06-01 23:60:00", std::nullopt},
        {"2025-06-01 23:59:60", std::nullopt},
        {"2025-06-01T08:30:00", std::nullopt},
        {"2025-06-01 08:30:00Z", std::nullopt},
        {"2025-06-01 08:30:00.5", std::nullopt},
        {" 2025-06-01 08:30:00", std::nullopt},
        {"2025-6-01 08:30:00", std::nullopt},
        {"+025-06-01 08:30:00", std::nullopt},
        {"2025-06-01 08:3a:00", std::nullopt},
        {"2025/06/01 08:30:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSqlUtc(text), expected);
    }
}

struct IsoCase {
    std::string text;
    bool assumeUtc;
    bool fractions;
    std::optional<double> expected;
};

TEST_F(UtcTimeTest, Iso8601ReadsZonesOffsetsAndOptionalFractions) {
    constexpr double t = 1748766600; // 2025-06-01T08:30:00Z
    const std::vector<IsoCase> cases = {
        {"2025-06-01T08:30:00Z", false, false, t},
        {"2025-06-01T10:30:00+02:00", false, false, t},
        {"2025-06-01T03:00:00-05:30", false, false, t},
        {"2025-06-01T10:30:00+0200", false, false, t},
        {"2025-06-01T08:30:00+00:00", false, false, t},
        {"2025-06-01T08:30:00", true, false, t},
        {"2025-06-01T08:30:00", false, false, std::nullopt},
        {"2025-06-01T08:30:00.250Z", false, true, t + 0.25},
        {"2025-06-01T08:30:00.5+01:00", false, true, t - 3600 + 0.5},
        {"2025-06-01T08:30:00.250", true, true, t + 0.25},
        {"2025-06-01T08:30:00.250Z", false, false, std::nullopt},
        {"2025-06-01T08:30:00.Z", false, true, std::nullopt},
        {"2020-01-01T00:00:00ZZ", false, false, std::nullopt},
        {"2020-01-01T00:00:00+02:00Z", false, false, std::nullopt},
        {"2025-06-01T08:30:00+24:00", false, false, std::nullopt},
        {"2025-06-01T08:30:00+02:60", false, false, std::nullopt},
        {"2025-06-01T08:30:00+2:00", false, false, std::nullopt},
        {"2025-06-01T08:30:00+02", false, false, std::nullopt},
        {"2025-06-01T08:30:00z", false, false, std::nullopt},
        {"2025-06-01t08:30:00Z", false, false, std::nullopt},
        {"2025-06-01 08:30:00Z", false, false, std::nullopt},
        {"2025-02-29T08:30:00Z", false, false, std::nullopt},
        {"2025-06-01T24:00:00Z", false, false, std::nullopt},
        {"2024-02-29T23:59:59Z", false, false, 1709251199},
        {"", true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIso8601(c.text, c.assumeUtc, c.fractions), c.expected);
    }
}

TEST_F(UtcTimeTest, DeviceInstantsCountFrom2001) {
    EXPECT_EQ(toSeconds2001(978307200.0), 0.0);
    EXPECT_EQ(toSeconds2001(978307200.5), 0.5);
    EXPECT_EQ(fromSeconds2001(-0.25), 978307199.75);
    EXPECT_EQ(fromSeconds2001(toSeconds2001(1748766600.125)), 1748766600.125);
}

}  // namespace utc_time_test
} // namespace
} // namespace tess
