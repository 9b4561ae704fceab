#pragma once

#include <string>
#include <string_view>

namespace tess {

// Share links carry the full token (token id then secret) in the path, on the service's web
// origin fixed at build time; no query, no fragment.
std::string noteShareURL(std::string_view tokenId, std::string_view secret);
std::string streamShareURL(std::string_view tokenId, std::string_view secret);

}  // namespace tess
