#pragma once
// The one way a token or id enters a request path: percent-encoded, never able to change which
// resource the request names.

#include <string>
#include <string_view>

namespace tess {

// Percent-encodes one path segment (everything but A-Z a-z 0-9 - . _ ~). An empty, "." or ".."
// segment throws TessAPIError::networkError: the request is never sent.
std::string pathSegment(std::string_view value);

// Percent-encodes one query value the same way; an empty value stays empty.
std::string queryValue(std::string_view value);

}  // namespace tess
