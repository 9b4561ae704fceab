#include "core/foundation/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <locale>
#include <string>
#include <vector>

namespace tess {
namespace {
namespace number_text_test {

struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Switches the C and C++ global locales to ones with a decimal comma, as a Qt program does,
// and restores them afterwards.
class NumberTextTest : public testing::Test {
protected:
    void SetUp() override {
        savedC_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) break;
        }
        savedCpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    }
    void TearDown() override {
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }

private:
    std::string savedC_;
    std::locale savedCpp_;
};

TEST_F(NumberTextTest, IntegersHaveNoGroupingWhateverTheLocale) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0"},
        {-1, "-1"},
        {1234567, "1234567"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatInteger(value), text);
    }
}

struct FixedCase {
    double value;
    int decimals;
    std::string text;
};

TEST_F(NumberTextTest, FixedPointUsesAPointAndRoundsLikePrintf) {
    const std::vector<FixedCase> cases = {
        {1.5, 1, "1.5"},
        {1024.0, 1, "1024.0"},
        {1023.96, 1, "1024.0"},
        {1234567.891, 2, "1234567.89"},
        {0.125, 2, "0.12"},   // exact tie: round half to even, as printf
        {2.675, 2, "2.67"},   // binary value lies below the tie
        {0.0, 0, "0"},
        {2.5, 0, "2"},
        {-0.5, 0, "-0"},
        {-1.25, 1, "-1.2"},
        {3.0, -2, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
    }
}

}  // namespace number_text_test
} // namespace
} // namespace tess
