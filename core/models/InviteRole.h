#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/AllCases.h"

namespace tess {

// The role offered in a new team invitation; there is no owner case. JSON form is the raw text.
enum class InviteRole { admin, member };

template <>
struct EnumCases<InviteRole> {
    static constexpr std::array all{InviteRole::admin, InviteRole::member};
};

std::string_view rawValue(InviteRole role) noexcept;
std::optional<InviteRole> inviteRoleFromRawValue(std::string_view raw) noexcept;
std::string_view displayName(InviteRole role) noexcept;

nlohmann::json toJson(InviteRole role);
InviteRole inviteRoleFromJson(const nlohmann::json& json);  // throws JsonError

std::ostream& operator<<(std::ostream& os, InviteRole role);

}  // namespace tess
