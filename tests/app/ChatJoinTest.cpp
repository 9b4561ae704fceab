#include "core/app/ChatJoin.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tess {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kMixed = "0123456789ABCDEF0123456789abcdef0123456789AbCdEf0123456789abcdef";

std::string fullWidth(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        // U+FF10.. for digits, U+FF41.. for a-f: three UTF-8 bytes each.
        const char32_t cp = c >= '0' && c <= '9' ? U'\uFF10' + (c - '0') : U'\uFF41' + (c - 'a');
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TEST(ChatJoin, TheJoinTable) {
    struct Case {
        const char* name;
        std::string input;
        std::optional<std::string> token;
    };
    const Case table[] = {
        {"link with blanks around", " \t https://streams.example/stream/" + kToken + " \n", kToken},
        {"plain web scheme, any host", "http://10.0.0.7:8443/stream/" + kToken, kToken},
        {"text before the link", "join me: https://a.b/stream/" + kToken, kToken},
        {"65th digit", "https://a.b/stream/" + kToken + "a", kToken},
        {"query", "https://a.b/stream/" + kToken + "?ref=x", kToken},
        {"fragment", "https://a.b/stream/" + kToken + "#k", kToken},
        {"upper-case link token", "https://a.b/stream/" + kMixed, std::nullopt},
        {"link token of 63", "https://a.b/stream/" + kToken.substr(1), std::nullopt},
        {"link without a host", "https:///stream/" + kToken, std::nullopt},
        {"bare token", kToken, kToken},
        {"bare token, any case, kept as typed", "  " + kMixed + "\n", kMixed},
        {"full-width bare token", fullWidth(kToken), std::nullopt},
        {"full-width link token", "https://a.b/stream/" + fullWidth(kToken), std::nullopt},
        {"63 characters", kToken.substr(1), std::nullopt},
        {"65 characters", kToken + "0", std::nullopt},
        {"a character outside hex", kToken.substr(1) + "g", std::nullopt},
        {"inner space", kToken.substr(0, 32) + " " + kToken.substr(33), std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", " \n\t ", std::nullopt},
    };
    for (const Case& c : table) EXPECT_EQ(ChatJoin::token(c.input), c.token) << c.name;
}

}  // namespace
}  // namespace tess
