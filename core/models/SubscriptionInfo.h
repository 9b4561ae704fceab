#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/SubscriptionTier.h"

namespace tess {

// The subscription state of an account.
struct SubscriptionInfo {
    SubscriptionTier tier = SubscriptionTier::credits;
    std::optional<std::string> status;    // only "active" has a meaning
    std::optional<std::string> renewsAt;  // as the service writes it

    // Never for the credits tier; otherwise exactly when status is "active" (case-sensitive).
    bool isActive() const noexcept;

    static SubscriptionInfo fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SubscriptionInfo&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SubscriptionInfo& value);

}  // namespace tess
