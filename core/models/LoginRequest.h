#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Body of the sign-in request.
struct LoginRequest {
    std::string username;
    std::string password;

    static LoginRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const LoginRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoginRequest& value);

}  // namespace tess
