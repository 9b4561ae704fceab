#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/AppProduct.h"
#include "core/models/SubscriptionTier.h"
#include "core/platform/StoreProduct.h"

namespace tess {

// The app-store products this app sells (identifiers fixed at build time) and what each gives.
struct ProductCatalog {
    // The 50, 200 and 500 credit packs; the pro and unlimited subscriptions. Made once.
    static const std::vector<std::string>& creditProductIDs();
    static const std::vector<std::string>& subProductIDs();

    // Credits of a pack by exact identifier; 0 for any other identifier.
    static std::int64_t creditsOf(std::string_view productId);
    // Tier of a subscription by exact identifier; none for any other.
    static std::optional<SubscriptionTier> tierOf(std::string_view productId);

    // Ascending by exact price; equal prices keep the store's order.
    static std::vector<AppProduct> creditPacks(std::vector<StoreProduct> products);
    static std::vector<AppProduct> subscriptions(std::vector<StoreProduct> products);
};

}  // namespace tess
