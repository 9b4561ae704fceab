#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/AllCases.h"

namespace tess {

// The plan of an account; JSON form is the raw text.
enum class SubscriptionTier { credits, pro, unlimited };

template <>
struct EnumCases<SubscriptionTier> {
    static constexpr std::array all{SubscriptionTier::credits, SubscriptionTier::pro, SubscriptionTier::unlimited};
};

std::string_view rawValue(SubscriptionTier tier) noexcept;
std::optional<SubscriptionTier> subscriptionTierFromRawValue(std::string_view raw) noexcept;
std::string_view displayName(SubscriptionTier tier) noexcept;
std::int64_t monthlyPrice(SubscriptionTier tier) noexcept;  // whole amount of money
std::int64_t vaultLimitGB(SubscriptionTier tier) noexcept;  // monthly vault allowance; 0 = none

nlohmann::json toJson(SubscriptionTier tier);
SubscriptionTier subscriptionTierFromJson(const nlohmann::json& json);  // throws JsonError

std::ostream& operator<<(std::ostream& os, SubscriptionTier tier);

}  // namespace tess
