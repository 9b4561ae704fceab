#include "core/design/HexColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tess {
namespace {
namespace hex_color_test {

struct HexCase {
    std::string text;
    int red;
    int green;
    int blue;
};

SrgbColor rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

TEST(HexColor, ReadsSixCharacterTextsAfterTrimming) {
    const HexCase cases[] = {
        {"#F8F8F8", 248, 248, 248},
        {"F8F8F8", 248, 248, 248},
        {"  #0a0a0a ", 10, 10, 10},
        {"#D43D3D", 0xD4, 0x3D, 0x3D},
        {"#7c9e87", 0x7C, 0x9E, 0x87},
        {"\t#b8954a\n", 0xB8, 0x95, 0x4A},
        {"##FFFFFF##", 255, 255, 255},
        // Only the leading digits are read; the length still counts the whole trimmed text.
        {"#12GG34", 0, 0, 18},
        {"GG1234", 0, 0, 0},
        {"0x1234", 0, 0x12, 0x34},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorFromHex(c.text), rgb(c.red, c.green, c.blue)) << c.text;
    }
}

TEST(HexColor, OtherLengthsGiveBlack) {
    const std::string cases[] = {"#FFF", "#FF000080", "", "#", "   ", "#FFFFF", "#FFFFFFF", "#FF FF FF"};
    for (const auto& text : cases) {
        EXPECT_EQ(colorFromHex(text), rgb(0, 0, 0)) << '"' << text << '"';
    }
}

TEST(HexColor, CountsCharactersNotBytes) {
    // "é" (two bytes) ends the digits and counts as one character: six characters in all.
    EXPECT_EQ(colorFromHex("#12345\xC3\xA9"), rgb(0x01, 0x23, 0x45));
    // A letter followed by a combining mark is one character: five characters, black.
    EXPECT_EQ(colorFromHex("#1234e\xCC\x81"), rgb(0, 0, 0));
    // Non-letter symbols at the ends are trimmed, letters of any script are kept.
    EXPECT_EQ(colorFromHex("\xE2\x80\xA2" "ABCDEF" "\xE2\x80\xA2"), rgb(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(colorFromHex("ABCDE\xD0\x96"), rgb(0x0A, 0xBC, 0xDE));
}

TEST(HexColor, InvalidBytesAreNotAlphanumeric) {
    EXPECT_EQ(colorFromHex("\xFF" "A0A0A0" "\xFE"), rgb(0xA0, 0xA0, 0xA0));
}

}  // namespace hex_color_test
}  // namespace
}  // namespace tess
