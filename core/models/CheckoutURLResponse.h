#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer to the subscription-checkout request.
struct CheckoutURLResponse {
    std::string url;

    static CheckoutURLResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CheckoutURLResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CheckoutURLResponse& value);

}  // namespace tess
