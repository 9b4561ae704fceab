#pragma once

#include "core/models/TeamInvite.h"
#include "core/models/TeamMember.h"

#include <iosfwd>
#include <vector>

#include <nlohmann/json.hpp>

namespace tess {

// The reply of the member list: both lists are required, either may be empty.
struct TeamMembersResponse {
    std::vector<TeamMember> members;
    std::vector<TeamInvite> pendingInvites;

    static TeamMembersResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TeamMembersResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TeamMembersResponse& value);

}  // namespace tess
