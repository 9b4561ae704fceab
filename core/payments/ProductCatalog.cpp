#include "core/payments/ProductCatalog.h"

#include <algorithm>
#include <array>

#include "core/BuildConfig.h"

namespace tess {

namespace {

std::vector<std::string> splitIds(std::string_view list) {
    std::vector<std::string> ids;
    for (;;) {
        const auto end = list.find(';');
        ids.emplace_back(list.substr(0, end));
        if (end == std::string_view::npos) return ids;
        list.remove_prefix(end + 1);
    }
}

constexpr std::array<std::int64_t, 3> kPackCredits{50, 200, 500};
constexpr std::array<SubscriptionTier, 2> kTiers{SubscriptionTier::pro, SubscriptionTier::unlimited};

void sortByPrice(std::vector<StoreProduct>& products) {
    std::stable_sort(products.begin(), products.end(),
                     [](const StoreProduct& a, const StoreProduct& b) { return a.price < b.price; });
}

}  // namespace

const std::vector<std::string>& ProductCatalog::creditProductIDs() {
    static const std::vector<std::string> ids = splitIds(build::kCreditProductIDs);
    return ids;
}

const std::vector<std::string>& ProductCatalog::subProductIDs() {
    static const std::vector<std::string> ids = splitIds(build::kSubProductIDs);
    return ids;
}

std::int64_t ProductCatalog::creditsOf(std::string_view productId) {
    const auto& ids = creditProductIDs();
    for (std::size_t i = 0; i < ids.size() && i < kPackCredits.size(); ++i) {
        if (ids[i] == productId) return kPackCredits[i];
    }
    return 0;
}

std::optional<SubscriptionTier> ProductCatalog::tierOf(std::string_view productId) {
    const auto& ids = subProductIDs();
    for (std::size_t i = 0; i < ids.size() && i < kTiers.size(); ++i) {
        if (ids[i] == productId) return kTiers[i];
    }
    return std::nullopt;
}

std::vector<AppProduct> ProductCatalog::creditPacks(std::vector<StoreProduct> products) {
    sortByPrice(products);
    std::vector<AppProduct> packs;
    for (auto& p : products) {
        packs.push_back({std::move(p.id), std::move(p.displayName), std::move(p.displayPrice), 0, std::nullopt});
        packs.back().credits = creditsOf(packs.back().id);
    }
    return packs;
}

std::vector<AppProduct> ProductCatalog::subscriptions(std::vector<StoreProduct> products) {
    sortByPrice(products);
    std::vector<AppProduct> tiers;
    for (auto& p : products) {
        tiers.push_back({std::move(p.id), std::move(p.displayName), std::move(p.displayPrice), std::nullopt, std::nullopt});
        tiers.back().subscriptionTier = tierOf(tiers.back().id);
    }
    return tiers;
}

}  // namespace tess
