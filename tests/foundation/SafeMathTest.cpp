#include "core/foundation/SafeMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace tess {
namespace {
namespace safe_math_test {

struct MathCase {
    std::int64_t a, b;
    std::optional<std::int64_t> checked;
    std::int64_t saturated;
};

TEST(SafeMathTest, AdditionAtTheBounds) {
    const std::vector<MathCase> cases = {
        {2, 3, 5, 5},
        {INT64_MAX, 0, INT64_MAX, INT64_MAX},
        {INT64_MAX, 1, std::nullopt, INT64_MAX},
        {INT64_MAX, INT64_MAX, std::nullopt, INT64_MAX},
        {INT64_MIN, -1, std::nullopt, INT64_MIN},
        {INT64_MIN, INT64_MIN, std::nullopt, INT64_MIN},
        {INT64_MAX, INT64_MIN, -1, -1},
        {INT64_MIN, 0, INT64_MIN, INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(checkedAdd(c.a, c.b), c.checked);
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.saturated);
    }
}

TEST(SafeMathTest, SubtractionAtTheBounds) {
    const std::vector<MathCase> cases = {
        {2, 3, -1, -1},
        {INT64_MIN, 1, std::nullopt, INT64_MIN},
        {INT64_MAX, -1, std::nullopt, INT64_MAX},
        {0, INT64_MIN, std::nullopt, INT64_MAX},
        {-1, INT64_MIN, INT64_MAX, INT64_MAX},
        {INT64_MIN, INT64_MIN, 0, 0},
        {INT64_MIN, INT64_MAX, std::nullopt, INT64_MIN},
        {INT64_MAX, INT64_MAX, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " - " << c.b);
        EXPECT_EQ(checkedSub(c.a, c.b), c.checked);
        EXPECT_EQ(saturatingSub(c.a, c.b), c.saturated);
    }
}

}  // namespace safe_math_test
} // namespace
} // namespace tess
