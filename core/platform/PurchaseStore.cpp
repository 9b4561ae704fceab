#include "core/platform/PurchaseStore.h"

#include <string>

#include "core/foundation/Unimplemented.h"
#include "core/platform/StoreUnavailableError.h"
#include "core/platform/UnavailablePurchaseStore.h"

namespace tess {

UnavailablePurchaseStore::UnavailablePurchaseStore() {
    auto fail = [] { throw StoreUnavailableError(std::string(kMessage)); };
    products = [fail](const std::vector<std::string>&, std::stop_token) -> std::vector<StoreProduct> { fail(); return {}; };
    purchase = [fail](const std::string&, std::stop_token) -> PurchaseOutcome { fail(); return {}; };
    finish = [](const std::string&, std::stop_token) {};
    sync = [fail](std::stop_token) { fail(); };
    currentEntitlements = [](std::stop_token) { return std::vector<VerificationResult>{}; };
    unfinishedTransactions = [](std::stop_token) { return std::vector<VerificationResult>{}; };
    nextUpdate = [](std::stop_token) { return std::optional<VerificationResult>{}; };
}

PurchaseStore PurchaseStore::liveValue() { return UnavailablePurchaseStore{}; }

PurchaseStore PurchaseStore::testValue() {
    PurchaseStore s;
    s.products = [](const std::vector<std::string>&, std::stop_token) -> std::vector<StoreProduct> {
        unimplemented("purchaseStore.products");
    };
    s.purchase = [](const std::string&, std::stop_token) -> PurchaseOutcome { unimplemented("purchaseStore.purchase"); };
    s.finish = [](const std::string&, std::stop_token) { unimplemented("purchaseStore.finish"); };
    s.sync = [](std::stop_token) { unimplemented("purchaseStore.sync"); };
    s.currentEntitlements = [](std::stop_token) -> std::vector<VerificationResult> {
        unimplemented("purchaseStore.currentEntitlements");
    };
    s.unfinishedTransactions = [](std::stop_token) -> std::vector<VerificationResult> {
        unimplemented("purchaseStore.unfinishedTransactions");
    };
    s.nextUpdate = [](std::stop_token) -> std::optional<VerificationResult> { unimplemented("purchaseStore.nextUpdate"); };
    return s;
}

}  // namespace tess
