#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/PurchaseOutcome.h"
#include "core/platform/StoreProduct.h"
#include "core/platform/VerificationResult.h"

namespace tess {

// The app store as the payments feature uses it. Every call blocks: call them from effect bodies
// only. Failures of the store throw PurchaseStoreError; a store that cannot work on this system
// at all throws StoreUnavailableError.
struct PurchaseStore {
    // The products the store knows among `ids`, in an order of its own.
    std::function<std::vector<StoreProduct>(const std::vector<std::string>& ids, std::stop_token)> products;
    // Runs the store's purchase of one product.
    std::function<PurchaseOutcome(const std::string& productId, std::stop_token)> purchase;
    // Marks a transaction as delivered; the store stops presenting it.
    std::function<void(const std::string& transactionId, std::stop_token)> finish;
    // Brings this device's transactions up to date with the store.
    std::function<void(std::stop_token)> sync;
    std::function<std::vector<VerificationResult>(std::stop_token)> currentEntitlements;
    // Transactions bought but never finished, oldest first.
    std::function<std::vector<VerificationResult>(std::stop_token)> unfinishedTransactions;
    // Waits for the next transaction completed outside a purchase call (a pending purchase approved
    // later); nullopt once stopped or when the store will deliver no more.
    std::function<std::optional<VerificationResult>(std::stop_token)> nextUpdate;

    static constexpr std::string_view dependencyKey = "purchaseStore";
    static PurchaseStore liveValue();   // this system has no app store: UnavailablePurchaseStore
    static PurchaseStore testValue();   // every call reports itself unimplemented
};

}  // namespace tess
