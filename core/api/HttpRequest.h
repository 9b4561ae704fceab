#pragma once
// One request sent through the pinned session.

#include "core/api/BodySource.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tess {

struct HttpRequest {
    std::string method = "GET";   // "GET", "POST", "DELETE", ...
    std::string url;              // https only
    // The only headers sent besides Host, Content-Length and the session's cookies.
    std::vector<std::pair<std::string, std::string>> headers;
    // No body, bytes in memory, or a streamed source.
    std::variant<std::monostate, std::string, BodySource> body;
};

}  // namespace tess
