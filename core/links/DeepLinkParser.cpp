#include "core/links/DeepLinkParser.h"

#include <algorithm>

#include "core/BuildConfig.h"
#include "core/foundation/TextRules.h"

namespace tess {
namespace {

constexpr std::string_view kScheme = "tessarin";

std::optional<TessarinDeepLink> parseCustomScheme(const UrlParts& url) {
    if (!url.host) return std::nullopt;
    const auto& path = url.pathComponents;
    if (*url.host == "compose") return TessarinDeepLink::compose();
    if (*url.host == "team" && path.size() == 2 && path[0] == "accept") return TessarinDeepLink::teamInvite(path[1]);
    return std::nullopt;
}

bool isWebHost(const std::string& host) {
    const std::string& web = DeepLinkParser::webHost();
    return !web.empty() && (host == web || host == "www." + web);
}

std::optional<TessarinDeepLink> parseWeb(const UrlParts& url) {
    if (!url.host || !isWebHost(*url.host)) return std::nullopt;
    const auto& path = url.pathComponents;
    if (path.size() == 2) {
        if (!DeepLinkParser::isFullToken(path[1])) return std::nullopt;
        if (path[0] == "note") return TessarinDeepLink::note(path[1]);
        if (path[0] == "stream") return TessarinDeepLink::stream(path[1]);
        return std::nullopt;
    }
    if (path.size() == 3 && path[0] == "team" && path[1] == "accept") return TessarinDeepLink::teamInvite(path[2]);
    return std::nullopt;
}

}  // namespace

std::optional<TessarinDeepLink> DeepLinkParser::parse(std::string_view url) {
    const auto parts = UrlParts::split(url);
    if (!parts) return std::nullopt;
    return parse(*parts);
}

std::optional<TessarinDeepLink> DeepLinkParser::parse(const UrlParts& url) {
    if (url.scheme == kScheme) return parseCustomScheme(url);
    return parseWeb(url);
}

std::optional<TessarinDeepLink> DeepLinkParser::parseRaw(std::string_view text) {
    const std::string trimmed = trimWhitespaceAndNewlines(text);
    if (auto link = parse(trimmed)) return link;
    if (isFullToken(trimmed)) return TessarinDeepLink::note(trimmed);
    return std::nullopt;
}

bool DeepLinkParser::isFullToken(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

const std::string& DeepLinkParser::webHost() {
    static const std::string host = [] {
        const auto origin = UrlParts::split(build::kWebOrigin);
        return origin && origin->host ? *origin->host : std::string();
    }();
    return host;
}

}  // namespace tess
