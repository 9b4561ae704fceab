#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// One entry of the user's own-devices inbox (snake-case key "created_at").
struct SelfInboxItem {
    std::string token;
    std::optional<std::string> title;
    std::string createdAt;

    const std::string& id() const noexcept { return token; }

    static SelfInboxItem fromJson(const nlohmann::json& json);
    bool operator==(const SelfInboxItem&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SelfInboxItem& value);

}  // namespace tess
