#include "core/foundation/DecimalAmount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tess {
namespace {
namespace decimal_amount_test {

TEST(DecimalAmountTest, ParsesExactAmounts) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> millionths;
    };
    const std::vector<Case> cases = {
        {"49.99", 49'990'000},  {"0.3", 300'000},     {"0.300000", 300'000}, {"12", 12'000'000},
        {"-0.5", -500'000},     {"0.000001", 1},      {"9223372036854.775807", INT64_MAX},
        {"9223372036854.775808", std::nullopt},       {"0.0000001", std::nullopt},
        {"", std::nullopt},     {".5", std::nullopt}, {"5.", std::nullopt}, {"4,99", std::nullopt},
        {"1e3", std::nullopt},  {" 1", std::nullopt}, {"-", std::nullopt},  {"+1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto amount = DecimalAmount::parse(c.text);
        ASSERT_EQ(amount.has_value(), c.millionths.has_value());
        if (amount) {
            EXPECT_EQ(amount->millionths(), *c.millionths);
        }
    }
}

TEST(DecimalAmountTest, ComparesAndPrintsExactly) {
    EXPECT_EQ(*DecimalAmount::parse("0.30"), *DecimalAmount::parse("0.3"));
    EXPECT_LT(*DecimalAmount::parse("4.99"), *DecimalAmount::parse("14.99"));
    EXPECT_LT(*DecimalAmount::parse("-1"), *DecimalAmount::parse("0"));
    EXPECT_EQ(DecimalAmount::parse("49.990")->text(), "49.99");
    EXPECT_EQ(DecimalAmount::parse("-0.5")->text(), "-0.5");
    EXPECT_EQ(DecimalAmount::parse("12")->text(), "12");
    EXPECT_EQ(DecimalAmount::fromMillionths(INT64_MIN).text(), "-9223372036854.775808");
}

}  // namespace decimal_amount_test
}  // namespace
}  // namespace tess
