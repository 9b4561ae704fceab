#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The reply to the sign-in request; `success` must decode but is never examined.
struct LoginResponse {
    bool success = false;
    std::string username;

    static LoginResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const LoginResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoginResponse& value);

}  // namespace tess
