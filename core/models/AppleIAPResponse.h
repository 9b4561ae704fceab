#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer after verifying an app-store purchase.
struct AppleIAPResponse {
    std::int64_t creditsAdded = 0;
    std::int64_t newTotal = 0;        // purchased credits after the purchase
    std::optional<std::string> tier;  // plain text: never fails on its value

    static AppleIAPResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const AppleIAPResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AppleIAPResponse& value);

}  // namespace tess
