#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer to starting an on-ramp purchase.
struct AlchemyInitiateResponse {
    std::string url;
    std::int64_t purchaseId = 0;

    static AlchemyInitiateResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const AlchemyInitiateResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AlchemyInitiateResponse& value);

}  // namespace tess
