#include "core/models/InviteRole.h"

#include "core/models/EnumJson.h"

#include <ostream>
#include <string>

namespace tess {

std::string_view rawValue(InviteRole role) noexcept {
    switch (role) {
        case InviteRole::admin: return "admin";
        case InviteRole::member: return "member";
    }
    return {};
}

std::optional<InviteRole> inviteRoleFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<InviteRole>(raw);
}

std::string_view displayName(InviteRole role) noexcept {
    switch (role) {
        case InviteRole::admin: return "Admin";
        case InviteRole::member: return "Member";
    }
    return {};
}

nlohmann::json toJson(InviteRole role) { return std::string(rawValue(role)); }

InviteRole inviteRoleFromJson(const nlohmann::json& json) {
    return enumFromJson<InviteRole>(json, inviteRoleFromRawValue);
}

std::ostream& operator<<(std::ostream& os, InviteRole role) { return os << rawValue(role); }

}  // namespace tess
