#include "core/foundation/TextRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tess {
namespace {
namespace text_rules_test {

TEST(TextRulesTest, ValidatesUtf8Strictly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9", true},          // é
        {"\xe2\x82\xac", true},      // €
        {"\xf0\x9f\x98\x80", true},  // emoji
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xef\xbf\xbf", true},      // U+FFFF
        {std::string("a\0b", 3), true},
        {"\x80", false},             // lone continuation
        {"\xc0\x80", false},         // overlong NUL
        {"\xc1\xbf", false},         // overlong
        {"\xe0\x80\x80", false},     // overlong
        {"\xf0\x80\x80\x80", false}, // overlong
        {"\xed\xa0\x80", false},     // surrogate D800
        {"\xed\xbf\xbf", false},     // surrogate DFFF
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\xff", false},
        {"\xe2\x82", false},         // truncated
        {"abc\xf0\x9f\x98", false},  // truncated at the end
        {"\xc3\x28", false},         // bad continuation
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(isValidUtf8(text), valid);
    }
}

TEST(TextRulesTest, ValidatesUtf8InsideLongAsciiRuns) {
    // Long ASCII runs are checked in words; a sequence at any offset around them must be judged
    // as on its own.
    const std::vector<std::pair<std::string, bool>> sequences = {
        {"\xc3\xa9", true}, {"\xf0\x9f\x98\x80", true}, {"\x80", false},
        {"\xed\xa0\x80", false}, {"\xe2\x82", false}, {"\xff", false},
    };
    for (const auto& [sequence, valid] : sequences) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after : {0u, 1u, 7u, 8u, 9u, 16u}) {
                const std::string text = std::string(before, 'a') + sequence + std::string(after, 'b');
                SCOPED_TRACE(::testing::PrintToString(text));
                EXPECT_EQ(isValidUtf8(text), valid);
            }
        }
    }
}

TEST(TextRulesTest, ReplacesEachMaximalInvalidSubpartWithOneReplacementCharacter) {
    const std::string fffd = "\xef\xbf\xbd";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\xe2\x82", "a" + fffd},
        {"\xf0\x9f\x98z", fffd + "z"},
        {"\xc0\x80", fffd + fffd},
        {"\xed\xa0\x80", fffd + fffd + fffd},
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"x\xffy", "x" + fffd + "y"},
    };
    for (const auto& [input, output] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input));
        EXPECT_EQ(toValidUtf8(input), output);
        EXPECT_TRUE(isValidUtf8(toValidUtf8(input)));
    }
}

struct TrimCase {
    std::string input;
    std::string whitespace;            // trimWhitespace
    std::string whitespaceAndNewlines; // trimWhitespaceAndNewlines
};

TEST(TextRulesTest, TrimsTheTwoCharacterSets) {
    const std::vector<TrimCase> cases = {
        {"", "", ""},
        {"   ", "", ""},
        {" \t a b \t ", "a b", "a b"},
        {"\xc2\xa0x\xe3\x80\x80", "x", "x"},                 // NBSP, ideographic space (Zs)
        {"\xe2\x80\x80x\xe2\x80\x8a", "x", "x"},             // en quad, hair space (Zs)
        {"\xe2\x80\xafx\xe2\x81\x9f", "x", "x"},             // narrow NBSP, math space (Zs)
        {"\xe1\x9a\x80x", "x", "x"},                         // ogham space mark (Zs)
        {"\nx\n", "\nx\n", "x"},
        {"\r\n x \v\f", "\r\n x \v\f", "x"},
        {"\xc2\x85x\xe2\x80\xa8\xe2\x80\xa9", "\xc2\x85x\xe2\x80\xa8\xe2\x80\xa9", "x"},
        {"\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b", "\xe2\x80\x8bx\xe2\x80\x8b"}, // ZWSP is not Zs
        {"\xef\xbb\xbfx", "\xef\xbb\xbfx", "\xef\xbb\xbfx"}, // BOM is not Zs
        {"\x1c x", "\x1c x", "\x1c x"},                      // separators outside both sets
        {" a\n\tb ", "a\n\tb", "a\n\tb"},
        {" \xff ", "\xff", "\xff"},                         // invalid bytes are kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_EQ(trimWhitespace(c.input), c.whitespace);
        EXPECT_EQ(trimWhitespaceAndNewlines(c.input), c.whitespaceAndNewlines);
    }
}

const std::string kFamily = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"; // man ZWJ woman ZWJ girl
const std::string kFlag = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa";   // regional indicators D E
const std::string kAcuteE = "e\xcc\x81";                         // e + combining acute
const std::string kThumb = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";  // thumbs up + skin tone

TEST(TextRulesTest, CountsGraphemeClusters) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"abc", 3},
        {kAcuteE, 1},
        {kFamily, 1},
        {kFlag, 1},
        {kFlag + kFlag, 2},
        {kThumb, 1},
        {"\r\n", 1},
        {"\xed\x95\x9c", 1},       // precomposed Hangul
        {"a" + kFamily + "b", 3},
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(graphemeCount(text), count);
    }
}

struct SliceCase {
    std::string text;
    std::size_t n;
    std::string prefix;
    std::string suffix;
};

TEST(TextRulesTest, PrefixAndSuffixNeverSplitACharacter) {
    const std::vector<SliceCase> cases = {
        {"", 3, "", ""},
        {"abc", 0, "", ""},
        {"abc", 2, "ab", "bc"},
        {"abc", 3, "abc", "abc"},
        {"abc", 10, "abc", "abc"},
        {"abc", SIZE_MAX, "abc", "abc"},
        {kAcuteE + "x" + kAcuteE, 1, kAcuteE, kAcuteE},
        {kFamily + "abc", 2, kFamily + "a", "bc"},
        {"ab" + kFamily, 1, "a", kFamily},
        {kFlag + kFlag + kFlag, 2, kFlag + kFlag, kFlag + kFlag},
        {kThumb + "!", 1, kThumb, "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(prefixCharacters(c.text, c.n), c.prefix);
        EXPECT_EQ(suffixCharacters(c.text, c.n), c.suffix);
    }
}

}  // namespace text_rules_test
} // namespace
} // namespace tess
