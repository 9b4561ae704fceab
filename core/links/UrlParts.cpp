#include "core/links/UrlParts.h"

#include <algorithm>

#include "core/foundation/TextRules.h"

namespace tess {
namespace {

bool isVisibleAscii(char c) { return c >= 0x21 && c <= 0x7e; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (out.find('\0') != std::string::npos || !isValidUtf8(out)) return std::nullopt;
    return out;
}

// authority = [ userinfo "@" ] host [ ":" port ]; gives the host, empty when there is none.
std::optional<std::string> hostOf(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        rest = authority.substr(colon);
    }
    if (!rest.empty()) {
        if (rest.front() != ':' || !std::all_of(rest.begin() + 1, rest.end(), isDigit)) return std::nullopt;
    }
    return std::string(host);
}

std::optional<std::vector<std::string>> splitPath(std::string_view path) {
    std::vector<std::string> components;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty()) {
            auto decoded = percentDecode(piece);
            if (!decoded) return std::nullopt;
            components.push_back(std::move(*decoded));
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return components;
}

}  // namespace

std::optional<UrlParts> UrlParts::split(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), isVisibleAscii)) return std::nullopt;
    UrlParts parts;

    std::string_view rest = text;
    rest = rest.substr(0, rest.find('#'));
    rest = rest.substr(0, rest.find('?'));

    if (const auto colon = rest.find(':'); colon != std::string_view::npos && colon < rest.find('/')) {
        // A colon before any slash: a scheme, or nothing valid (a relative path's first segment
        // cannot hold a colon).
        if (!isScheme(rest.substr(0, colon))) return std::nullopt;
        parts.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        auto host = hostOf(rest.substr(0, slash));
        if (!host) return std::nullopt;
        if (!host->empty()) parts.host = std::move(*host);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }

    auto components = splitPath(rest);
    if (!components) return std::nullopt;
    parts.pathComponents = std::move(*components);
    return parts;
}

}  // namespace tess
