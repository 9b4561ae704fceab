#pragma once
// What came back for one request: an HTTP status and the whole body.

#include <optional>
#include <string>
#include <utility>

namespace tess {

struct HttpReply {
    HttpReply() = default;
    HttpReply(std::optional<long> status, std::string body, std::optional<std::string> retryAfter = std::nullopt)
        : status(status), body(std::move(body)), retryAfter(std::move(retryAfter)) {}

    // Absent when the peer answered with something that is not HTTP.
    std::optional<long> status;
    std::string body;
    // The reply's "Retry-After" value as sent, when it had one: how long the service asks a
    // client to wait before trying again.
    std::optional<std::string> retryAfter;

    bool operator==(const HttpReply&) const = default;
};

}  // namespace tess
