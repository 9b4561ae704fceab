#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/TeamRole.h"

namespace tess {

// A user of the service.
struct User {
    std::int64_t id = 0;
    std::string username;
    std::int64_t credits = 0;
    std::optional<std::string> apiKey;
    std::optional<std::int64_t> teamId;
    std::optional<TeamRole> teamRole;

    static User fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const User&) const = default;
};

std::ostream& operator<<(std::ostream& os, const User& value);

}  // namespace tess
