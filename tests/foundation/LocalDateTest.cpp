#include "core/foundation/LocalDate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tess {
namespace {
namespace local_date_test {

// 2023-11-14 22:13:20 UTC.
constexpr double kMoment = 1700000000;

TEST(LocalDateTest, TheLocalesOwnAbbreviatedDateWithoutTime) {
    struct Row {
        const char* locale;
        const char* zone;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"en_US", "UTC", "Nov 14, 2023"},
        {"de_DE", "UTC", "14. Nov. 2023"},
        {"ja_JP", "UTC", "2023年11月14日"},
        // POSIX names as the environment gives them.
        {"de_DE.UTF-8", "UTC", "14. Nov. 2023"},
        {"C", "UTC", "Nov 14, 2023"},
        {"", "UTC", "Nov 14, 2023"},
        // The user's time zone decides the day.
        {"en_US", "Asia/Tokyo", "Nov 15, 2023"},
        {"ja_JP", "Asia/Tokyo", "2023年11月15日"},
    };
    // Twice over: more locales and zones than are kept, and each format again once kept.
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.locale) + " " + row.zone);
            EXPECT_EQ(abbreviatedDate(kMoment, row.locale, row.zone), row.expected);
        }
    }
}

TEST(LocalDateTest, ThreadsFormatAtOnce) {
    const std::vector<std::pair<const char*, std::string>> locales = {
        {"en_US", "Nov 14, 2023"}, {"de_DE", "14. Nov. 2023"}, {"ja_JP", "2023年11月14日"}};
    std::vector<std::thread> threads;
    std::vector<int> wrong(locales.size() * 2, 0);
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        threads.emplace_back([&, i] {
            const auto& [locale, expected] = locales[i % locales.size()];
            for (int n = 0; n < 300; ++n) wrong[i] += abbreviatedDate(kMoment + n % 60, locale, "UTC") != expected;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < wrong.size(); ++i) EXPECT_EQ(wrong[i], 0) << locales[i % locales.size()].first;
}

TEST(LocalDateTest, TimesThatAreNoMomentGiveNothing) {
    for (const double time : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300, -1e15}) {
        EXPECT_EQ(abbreviatedDate(time, "en_US", "UTC"), "") << time;
    }
    EXPECT_EQ(abbreviatedDate(0, "en_US", "UTC"), "Jan 1, 1970");
}

}  // namespace local_date_test
}  // namespace
}  // namespace tess
