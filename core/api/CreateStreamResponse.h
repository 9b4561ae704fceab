#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's reply to stream creation.
struct CreateStreamResponse {
    bool success = false;
    std::string expiresAt;
    std::string siteUrl;
    std::optional<std::string> mode;

    static CreateStreamResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateStreamResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateStreamResponse& value);

}  // namespace tess
