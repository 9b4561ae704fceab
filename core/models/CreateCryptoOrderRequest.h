#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Body of the request that opens a crypto-currency payment order.
struct CreateCryptoOrderRequest {
    std::string bundleId;
    std::string chain;                 // raw value of a CryptoChain
    std::optional<std::string> token;  // none for a network without a stablecoin

    static CreateCryptoOrderRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CreateCryptoOrderRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CreateCryptoOrderRequest& value);

}  // namespace tess
