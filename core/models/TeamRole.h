#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/AllCases.h"

namespace tess {

// The role of a member in a team; JSON form is the raw text.
enum class TeamRole { owner, admin, member };

template <>
struct EnumCases<TeamRole> {
    static constexpr std::array all{TeamRole::owner, TeamRole::admin, TeamRole::member};
};

std::string_view rawValue(TeamRole role) noexcept;
std::optional<TeamRole> teamRoleFromRawValue(std::string_view raw) noexcept;
std::string_view displayName(TeamRole role) noexcept;
bool canInvite(TeamRole role) noexcept;
bool canRemove(TeamRole role) noexcept;

nlohmann::json toJson(TeamRole role);
TeamRole teamRoleFromJson(const nlohmann::json& json);  // throws JsonError

std::ostream& operator<<(std::ostream& os, TeamRole role);

}  // namespace tess
