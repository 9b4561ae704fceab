#include "core/models/ShareLinks.h"

#include "core/BuildConfig.h"

namespace tess {
namespace {

std::string shareURL(std::string_view kind, std::string_view tokenId, std::string_view secret) {
    std::string url(build::kWebOrigin);
    url.append(kind).append(tokenId).append(secret);
    return url;
}

}  // namespace

std::string noteShareURL(std::string_view tokenId, std::string_view secret) {
    return shareURL("/note/", tokenId, secret);
}

std::string streamShareURL(std::string_view tokenId, std::string_view secret) {
    return shareURL("/stream/", tokenId, secret);
}

}  // namespace tess
