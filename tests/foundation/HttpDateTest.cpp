#include "core/foundation/HttpDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace http_date_test {

// 2026-12-13 00:00:00 UTC: places the two-digit years below.
constexpr double kNow = 1797120000;

TEST(HttpDate, ReadsTheThreeFormsExactly) {
    const struct {
        std::string text;
        std::optional<std::int64_t> unix;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"Sun Nov 16 08:49:37 1994", 784975777},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Tue, 29 Feb 2028 23:59:59 GMT", 1835481599},
        {"Sat, 31 Dec 2016 23:59:60 GMT", 1483228800},  // a leap second
        {"Thursday, 31-Dec-76 00:00:00 GMT", 3376598400},  // 50 years ahead: still this century
        {"Saturday, 01-Jan-77 00:00:00 GMT", 220924800},  // beyond: the century before
        // Malformed: each is not a date, whatever else it holds.
        {"", std::nullopt},
        {"120", std::nullopt},
        {"sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 gmt", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 +0000", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
        {"Sun,  06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT ", std::nullopt},
        {" Sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT\r\nX: 1", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37", std::nullopt},
        {"Sun, 06 Nov 1994 08:49", std::nullopt},
        {"Sun, 30 Feb 2024 08:49:37 GMT", std::nullopt},
        {"Sun, 29 Feb 2100 08:49:37 GMT", std::nullopt},
        {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:61 GMT", std::nullopt},
        {"Sun, 06 Nov -994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:3\xD9\xA3 GMT", std::nullopt},
        {"Xyz, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sunday, 06-Nov-1994 08:49:37 GMT", std::nullopt},
        {"Sunday, 06 Nov 94 08:49:37 GMT", std::nullopt},
        {"Sun, 06-Nov-94 08:49:37 GMT", std::nullopt},
        {"Sun Nov 6 08:49:37 1994", std::nullopt},
        {"Sun Nov  6 08:49:37 1994 GMT", std::nullopt},
        {"Sun Nov  6 08:49:37 94", std::nullopt},
        {std::string("Sun, 06 Nov 1994 08:49:37 GMT\0", 30), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHttpDate(c.text, kNow), c.unix);
    }
}

TEST(HttpDate, ATwoDigitYearNeedsAClockItCanRead) {
    EXPECT_EQ(parseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT", std::nan("")), std::nullopt);
    EXPECT_EQ(parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", std::nan("")), 784111777) << "the other forms need none";
}

}  // namespace http_date_test
}  // namespace
}  // namespace tess
