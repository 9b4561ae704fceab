#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The device's record of a note it created; it holds the secret. Kept in the note history file.
struct LocalNote {
    std::string tokenId;
    std::string secret;
    std::optional<std::string> title;
    std::int64_t maxViews = 0;
    std::string expiresAt;  // "yyyy-MM-dd HH:mm:ss" in UTC, as the creation reply gave it
    double createdAt = 0;   // Unix seconds; written to JSON as seconds since 2001-01-01 UTC

    const std::string& id() const noexcept { return tokenId; }
    std::string fullToken() const { return tokenId + secret; }
    std::string shareURL() const;
    bool isExpired() const;
    bool isExpired(double nowUnixSeconds) const;

    static LocalNote fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const LocalNote&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LocalNote& value);

}  // namespace tess
