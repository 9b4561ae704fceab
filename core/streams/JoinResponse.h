#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's reply to joining a stream.
struct JoinResponse {
    std::string accessToken;
    std::optional<std::string> mode;  // "chat", anything else or nothing: broadcast
    std::optional<std::int64_t> userNum;
    std::optional<std::string> displayName;

    // Strict: a missing accessToken or a value of the wrong type throws JsonError.
    static JoinResponse fromJson(const nlohmann::json& json);
    bool operator==(const JoinResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const JoinResponse& value);

}  // namespace tess
