#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer to the billing-portal request.
struct PortalURLResponse {
    std::string url;

    static PortalURLResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PortalURLResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PortalURLResponse& value);

}  // namespace tess
