#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/foundation/SharedText.h"

namespace tess {

// The reply to the registration request; `password` is the one the service generated, shared by
// the reply, the registration's state and its screen however long it is.
struct RegisterResponse {
    bool success = false;
    std::string username;
    SharedText password;
    std::int64_t freeCredits = 0;

    static RegisterResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegisterResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RegisterResponse& value);

}  // namespace tess
