#include "core/models/SubscriptionTier.h"

#include "core/models/EnumJson.h"

#include <ostream>
#include <string>

namespace tess {

std::string_view rawValue(SubscriptionTier tier) noexcept {
    switch (tier) {
        case SubscriptionTier::credits: return "credits";
        case SubscriptionTier::pro: return "pro";
        case SubscriptionTier::unlimited: return "unlimited";
    }
    return {};
}

std::optional<SubscriptionTier> subscriptionTierFromRawValue(std::string_view raw) noexcept {
    return enumFromRawValue<SubscriptionTier>(raw);
}

std::string_view displayName(SubscriptionTier tier) noexcept {
    switch (tier) {
        case SubscriptionTier::credits: return "Credits";
        case SubscriptionTier::pro: return "Tess Pro";
        case SubscriptionTier::unlimited: return "Tess Unlimited";
    }
    return {};
}

std::int64_t monthlyPrice(SubscriptionTier tier) noexcept {
    switch (tier) {
        case SubscriptionTier::credits: return 0;
        case SubscriptionTier::pro: return 10;
        case SubscriptionTier::unlimited: return 20;
    }
    return 0;
}

std::int64_t vaultLimitGB(SubscriptionTier tier) noexcept {
    switch (tier) {
        case SubscriptionTier::credits: return 0;
        case SubscriptionTier::pro: return 50;
        case SubscriptionTier::unlimited: return 500;
    }
    return 0;
}

nlohmann::json toJson(SubscriptionTier tier) { return std::string(rawValue(tier)); }

SubscriptionTier subscriptionTierFromJson(const nlohmann::json& json) {
    return enumFromJson<SubscriptionTier>(json, subscriptionTierFromRawValue);
}

std::ostream& operator<<(std::ostream& os, SubscriptionTier tier) { return os << rawValue(tier); }

}  // namespace tess
