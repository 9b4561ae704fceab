#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// Body of the request that reports the payment transaction of an order.
struct SubmitTxRequest {
    std::string orderId;
    std::string txHash;

    static SubmitTxRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SubmitTxRequest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SubmitTxRequest& value);

}  // namespace tess
