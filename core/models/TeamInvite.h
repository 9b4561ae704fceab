#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/TeamRole.h"

namespace tess {

// A team invitation not accepted yet. `invitedAt` is kept as the service wrote it.
struct TeamInvite {
    std::int64_t id = 0;
    std::string email;
    TeamRole role = TeamRole::member;
    std::string invitedAt;

    static TeamInvite fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TeamInvite&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TeamInvite& value);

}  // namespace tess
