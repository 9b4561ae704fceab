#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// A URI reference split by the generic syntax (RFC 3986, section 3), with nothing normalised:
// scheme and host keep their letter case as written, user information, port, query and fragment
// are dropped, and the path is split on "/" with empty components dropped, each component then
// percent-decoded. Our own splitter, so that what a link means does not depend on a toolkit's
// lenient URL repairs.
struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> host;  // present only for a non-empty authority ("//host")
    std::vector<std::string> pathComponents;

    // Nothing for text holding anything but visible ASCII (0x21-0x7E), for a colon in the first
    // segment of a reference without a valid scheme, for a bad port or IP literal, and for a path
    // with a bad escape or a component that decodes to NUL or invalid UTF-8.
    static std::optional<UrlParts> split(std::string_view text);

    bool operator==(const UrlParts&) const = default;
};

}  // namespace tess
