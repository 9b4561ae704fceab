#include "core/foundation/Hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace tess {
namespace {
namespace hex_test {

using Bytes = std::vector<std::uint8_t>;

TEST(HexTest, EncodesTwoLowercaseDigitsPerByte) {
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {{}, ""},
        {{0x0f}, "0f"},
        {{0x00, 0xff}, "00ff"},
        {{0xde, 0xad, 0xbe, 0xef, 0x10}, "deadbeef10"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(hexEncode(bytes), text);
    }
}

TEST(HexTest, DecodesEitherCaseAndRejectsOddOrNonHexText) {
    const std::vector<std::pair<std::string, std::optional<Bytes>>> cases = {
        {"", Bytes{}},
        {"0f", Bytes{0x0f}},
        {"0F", Bytes{0x0f}},
        {"aBcD", Bytes{0xab, 0xcd}},
        {"00ff", Bytes{0x00, 0xff}},
        {"abc", std::nullopt},
        {"0", std::nullopt},
        {"0g", std::nullopt},
        {"g0", std::nullopt},
        {" 0f", std::nullopt},
        {"0f ", std::nullopt},
        {"0x0f", std::nullopt},
        {std::string("0\0", 2), std::nullopt},
        {"\xc3\xa9", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hexDecode(text), bytes);
    }
}

TEST(HexTest, EveryByteRoundTrips) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const std::string text = hexEncode(all);
    EXPECT_EQ(text.size(), 512u);
    EXPECT_EQ(hexDecode(text), all);
}

}  // namespace hex_test
} // namespace
} // namespace tess
