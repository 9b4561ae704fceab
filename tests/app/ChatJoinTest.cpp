#include "core/app/ChatJoin.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace chat_join_test {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kMixed = "0123456789ABCDEF0123456789abcdef0123456789AbCdEf0123456789abcdef";
// The most the Chat tab's field takes.
constexpr std::size_t kFieldLimit = 32767;

// `tail` at the end of a paste filled up to the field's limit with `filler`.
std::string longPaste(const std::string& tail, char filler = 'x') {
    return std::string(kFieldLimit - tail.size(), filler) + tail;
}

// `prefix`, then `piece` as many times as the field's limit leaves room for.
std::string repeated(const std::string& piece, std::string prefix = {}) {
    while (prefix.size() + piece.size() <= kFieldLimit) prefix += piece;
    return prefix;
}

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
        {"the first link that matches counts", "http:///stream/" + kToken + " https://h/stream/" + kMixed +
                                                  " https://h/stream/" + kToken, kToken},
        {"a scheme inside the host", "https://https://a.b/stream/" + kToken, kToken},
        {"host stops at the first slash", "https://a.b/x/stream/" + kToken, std::nullopt},
        {"upper-case scheme", "HTTPS://a.b/stream/" + kToken, std::nullopt},
        {"no colon", "https//a.b/stream/" + kToken, std::nullopt},
        {"host with blanks and breaks", "http://a b\nc/stream/" + kToken, kToken},
        // Pastes as long as the field takes, whatever they hold, end in a verdict.
        {"long paste ending in a link", longPaste(" https://a.b/stream/" + kToken), kToken},
        {"long host", "http://" + longPaste("/stream/" + kToken, 'h').substr(7), kToken},
        {"long paste without a token", longPaste(""), std::nullopt},
        {"long host without a slash", "http://" + longPaste("", 'h').substr(7), std::nullopt},
        {"long paste of schemes", repeated("http://"), std::nullopt},
        {"long paste of stream paths", repeated("/stream/", "https://a.b"), std::nullopt},
        {"long paste of near links", repeated("https://a/stream/" + kToken.substr(1) + "g"), std::nullopt},
    };
    for (const Case& c : table) EXPECT_EQ(ChatJoin::token(c.input), c.token) << c.name;
}

// The scan gives what the link expression gives, on many texts built from the pieces that matter.
TEST(ChatJoin, MatchesTheLinkExpression) {
    const std::regex link("https?://[^/]+/stream/([0-9a-f]{64})");
    const std::string pieces[] = {"http", "https", "s", "://", ":", "/", "/stream/", "stream", "a.b", " ", "\n",
                                  kToken.substr(0, 40), kToken.substr(40), "A", "g", "0", "H"};
    std::mt19937 random(23);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        // Not trimmed, so that the text the expression sees is the text given.
        if (text.empty() || text.front() == ' ' || text.front() == '\n' || text.back() == ' ' || text.back() == '\n') {
            continue;
        }
        std::smatch match;
        std::optional<std::string> expected;
        if (std::regex_search(text, match, link)) expected = match[1].str();
        if (!expected && text.size() == kToken.size()) continue;  // the bare-token rule applies
        EXPECT_EQ(ChatJoin::token(text), expected) << text;
    }
}

}  // namespace chat_join_test
}  // namespace
}  // namespace tess
