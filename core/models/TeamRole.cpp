#include "core/models/TeamRole.h"

#include "core/models/EnumJson.h"

#include <ostream>
#include <string>

namespace tess {

std::string_view rawValue(TeamRole role) noexcept {
    switch (role) {
        case TeamRole::owner: return "owner";
        case TeamRole::admin: return "admin";
        case TeamRole::member: return "member";
    }
    return {};
}

std::optional<TeamRole> teamRoleFromRawValue(std::string_view raw) noexcept { return enumFromRawValue<TeamRole>(raw); }

std::string_view displayName(TeamRole role) noexcept {
    switch (role) {
        case TeamRole::owner: return "Owner";
        case TeamRole::admin: return "Admin";
        case TeamRole::member: return "Member";
    }
    return {};
}

bool canInvite(TeamRole role) noexcept { return role == TeamRole::owner || role == TeamRole::admin; }

bool canRemove(TeamRole role) noexcept { return role == TeamRole::owner || role == TeamRole::admin; }

nlohmann::json toJson(TeamRole role) { return std::string(rawValue(role)); }

TeamRole teamRoleFromJson(const nlohmann::json& json) { return enumFromJson<TeamRole>(json, teamRoleFromRawValue); }

std::ostream& operator<<(std::ostream& os, TeamRole role) { return os << rawValue(role); }

}  // namespace tess
