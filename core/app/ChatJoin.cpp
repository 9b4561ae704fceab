#include "core/app/ChatJoin.h"

#include <algorithm>

#include "core/foundation/TextRules.h"

namespace tess {
namespace {

constexpr std::size_t kTokenLength = 64;
constexpr std::string_view kStreamPath = "/stream/";

bool isAsciiHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The first link of the form https?://<host>/stream/<64 lower-case hex digits>, leftmost first,
// where the host is any non-empty run without "/". Not anchored: text around the link, and
// anything after the 64 digits, is allowed. One pass over the text, however long the paste: a
// host ends at the first "/", and the next candidate's own "://" lies beyond it.
std::optional<std::string> linkToken(std::string_view text) {
    for (std::size_t start = text.find("http"); start != std::string_view::npos; start = text.find("http", start + 1)) {
        std::size_t pos = start + 4;
        if (pos < text.size() && text[pos] == 's') ++pos;
        if (text.substr(pos, 3) != "://") continue;
        const std::size_t host = pos + 3;
        const std::size_t slash = text.find('/', host);
        // No "/" after this host means none after any later candidate either.
        if (slash == std::string_view::npos) break;
        if (slash == host || text.substr(slash, kStreamPath.size()) != kStreamPath) continue;
        const std::string_view token = text.substr(slash + kStreamPath.size(), kTokenLength);
        if (token.size() == kTokenLength && std::all_of(token.begin(), token.end(), isLowerHexDigit)) {
            return std::string(token);
        }
    }
    return std::nullopt;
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
