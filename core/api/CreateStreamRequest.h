#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The body of stream creation.
struct CreateStreamRequest {
    std::string tokenId;
    std::optional<std::string> title;
    std::int64_t ttl = 0;
    std::string mode;

    static CreateStreamRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateStreamRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateStreamRequest& value);

}  // namespace tess
