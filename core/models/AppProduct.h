#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/models/SubscriptionTier.h"

namespace tess {

// One purchasable product as the app presents it, whatever store it came from.
struct AppProduct {
    std::string id;
    std::string displayName;
    std::string displayPrice;
    std::optional<std::int64_t> credits;                 // for a credit pack
    std::optional<SubscriptionTier> subscriptionTier;   // for a subscription

    bool operator==(const AppProduct&) const = default;
};

std::ostream& operator<<(std::ostream& os, const AppProduct& value);

}  // namespace tess
