#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/TeamRole.h"

namespace tess {

// The signed-in user's team, inside the account reply.
struct AccountTeamInfo {
    std::int64_t id = 0;
    std::string name;
    TeamRole role = TeamRole::member;

    static AccountTeamInfo fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const AccountTeamInfo&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AccountTeamInfo& value);

}  // namespace tess
