#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's crypto-currency payment order.
struct CreateCryptoOrderResponse {
    std::string orderId;
    std::string toAddress;
    std::string chain;
    std::string token;
    double amountUsd = 0;
    std::string amount;  // amount of the token to send, as text
    std::int64_t credits = 0;
    std::string expiresAt;

    static CreateCryptoOrderResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateCryptoOrderResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateCryptoOrderResponse& value);

}  // namespace tess
