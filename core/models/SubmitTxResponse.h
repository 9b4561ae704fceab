#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tess {

// The service's answer to a reported payment transaction.
struct SubmitTxResponse {
    bool ok = false;
    std::optional<std::int64_t> credits;
    std::optional<std::int64_t> creditsAdded;
    std::optional<bool> alreadyConfirmed;

    static SubmitTxResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SubmitTxResponse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SubmitTxResponse& value);

}  // namespace tess
