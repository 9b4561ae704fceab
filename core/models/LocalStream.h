#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The device's record of a stream it created; it holds the secret. Kept in the stream history file.
struct LocalStream {
    std::string tokenId;
    std::string secret;
    std::optional<std::string> title;
    std::string expiresAt;  // the creation reply's expiry text, unchanged
    std::string createdAt;  // ISO 8601 in UTC, e.g. "2025-06-01T08:30:00Z"

    const std::string& id() const noexcept { return tokenId; }
    std::string fullToken() const { return tokenId + secret; }
    std::string shareURL() const;
    bool isExpired() const;
    bool isExpired(double nowUnixSeconds) const;

    static LocalStream fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const LocalStream&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LocalStream& value);

}  // namespace tess
