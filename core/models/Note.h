#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// A note the user created, as the service lists it in the account reply (snake-case keys).
struct Note {
    std::string tokenId;
    std::optional<std::string> title;
    std::int64_t maxViews = 0;
    std::int64_t viewCount = 0;
    std::string expiresAt;
    std::optional<std::string> createdAt;

    const std::string& id() const noexcept { return tokenId; }
    bool isActive() const noexcept { return viewCount < maxViews; }

    static Note fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Note& value);

}  // namespace tess
