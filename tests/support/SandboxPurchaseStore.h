#pragma once
// An app store for tests and development: products from a JSON file, a scripted outcome per
// purchase, and a ledger of its transactions. Every transaction is a compact JWS signed (ES256)
// with the test PKI's P-256 chain. Never part of the app.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/PurchaseStore.h"

namespace tess::test {

class SandboxPurchaseStore {
public:
    enum class Outcome { verified, unverified, cancelled, pendingThenApproved, other, error };

    struct Entry {
        VerificationResult transaction;
        bool finished = false;
        bool subscription = false;
    };

    // The products of `productsFile`: [{"id", "displayName", "displayPrice", "price", "subscription"?}].
    explicit SandboxPurchaseStore(const std::filesystem::path& productsFile = sampleProducts());

    // The sample file: packs 500, 50, 200 at 49.99, 4.99, 14.99; unlimited 29.99 and pro 9.99.
    static std::filesystem::path sampleProducts();

    // The store as the app sees it; copies share this sandbox.
    PurchaseStore client() const;

    // The next purchase ends like this (queued; unscripted purchases are verified).
    void script(Outcome outcome, std::string errorDescription = "The store failed.");
    // The store request of products, or the sync, fails with `description` until cleared.
    void failProducts(std::string description);
    void failSync(std::string description);
    void clearFailures();
    // The oldest pending purchase completes (verified) and arrives as an update.
    void approvePending();
    // A transaction of `productId` bought elsewhere, already finished.
    void addEntitlement(const std::string& productId, bool verified);
    // nextUpdate returns nothing from now on.
    void endUpdates();

    std::vector<Entry> ledger() const;
    Entry entry(const std::string& transactionId) const;   // fails the test when unknown
    std::size_t purchaseCalls() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tess::test
