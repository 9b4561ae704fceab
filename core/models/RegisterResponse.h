#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The reply to the registration request; `password` is the one the service generated.
struct RegisterResponse {
    bool success = false;
    std::string username;
    std::string password;
    std::int64_t freeCredits = 0;

    static RegisterResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegisterResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RegisterResponse& value);

}  // namespace tess
