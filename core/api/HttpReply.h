#pragma once
// What came back for one request: an HTTP status and the whole body.

#include <optional>
#include <string>

namespace tess {

struct HttpReply {
    // Absent when the peer answered with something that is not HTTP.
    std::optional<long> status;
    std::string body;

    bool operator==(const HttpReply&) const = default;
};

}  // namespace tess
