#include "core/app/ChatJoin.h"

#include <algorithm>
#include <regex>

#include "core/foundation/TextRules.h"

namespace tess {
namespace {

constexpr std::size_t kTokenLength = 64;

bool isAsciiHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Lower-case only and not anchored: text around the link, and anything after the 64 digits, is
// allowed.
std::optional<std::string> linkToken(const std::string& text) {
    static const std::regex link("https?://[^/]+/stream/([0-9a-f]{64})");
    std::smatch match;
    if (!std::regex_search(text, match, link)) return std::nullopt;
    return match[1].str();
}

}  // namespace

std::optional<std::string> ChatJoin::token(std::string_view input) {
    const std::string trimmed = trimWhitespaceAndNewlines(input);
    if (auto fromLink = linkToken(trimmed)) return fromLink;
    if (trimmed.size() == kTokenLength && std::all_of(trimmed.begin(), trimmed.end(), isAsciiHexDigit)) {
        return trimmed;
    }
    return std::nullopt;
}

}  // namespace tess
