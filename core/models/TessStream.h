#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// A stream as a record of the service.
struct TessStream {
    std::string tokenId;
    std::optional<std::string> title;
    std::string expiresAt;

    const std::string& id() const noexcept { return tokenId; }

    static TessStream fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TessStream&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TessStream& value);

}  // namespace tess
