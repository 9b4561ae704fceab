#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/TeamRole.h"

namespace tess {

// A member of a team. `joinedAt` is kept as the service wrote it.
struct TeamMember {
    std::int64_t id = 0;
    std::string username;
    TeamRole role = TeamRole::member;
    std::string joinedAt;

    static TeamMember fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TeamMember&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TeamMember& value);

}  // namespace tess
