#pragma once
// Base64 forms of a compact JWS: URL-safe without padding for its parts, standard for x5c.

#include <optional>
#include <string>
#include <string_view>

namespace tess::test {

std::string base64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);
std::string base64Url(std::string_view bytes);
std::optional<std::string> fromBase64Url(std::string_view text);

}  // namespace tess::test
