#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Body of the request that starts a purchase through the payment on-ramp.
struct AlchemyInitiateRequest {
    std::string bundleId;
    std::string crypto;

    static AlchemyInitiateRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const AlchemyInitiateRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AlchemyInitiateRequest& value);

}  // namespace tess
