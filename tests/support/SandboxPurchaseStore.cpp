#include "tests/support/SandboxPurchaseStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/platform/PurchaseStoreError.h"
#include "tests/support/JwsSigner.h"

namespace tess::test {

struct SandboxPurchaseStore::Shared {
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<StoreProduct> products;
    std::vector<std::string> subscriptionIds;
    std::deque<std::pair<Outcome, std::string>> scripts;
    std::optional<std::string> productsFailure;
    std::optional<std::string> syncFailure;
    std::vector<Entry> ledger;
    std::deque<std::string> pending;
    std::deque<VerificationResult> updates;
    bool updatesEnded = false;
    std::size_t purchaseCalls = 0;
    long long nextTransaction = 2000000000000001;
    JwsSigner signer;

    bool isSubscription(const std::string& id) const {
        return std::find(subscriptionIds.begin(), subscriptionIds.end(), id) != subscriptionIds.end();
    }

    // A new transaction in the ledger, not finished. Call with the mutex held.
    VerificationResult addTransaction(const std::string& productId, bool verified) {
        const std::string id = std::to_string(nextTransaction++);
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        const bool subscription = isSubscription(productId);
        const nlohmann::json payload = {
            {"transactionId", id},
            {"originalTransactionId", id},
            {"productId", productId},
            {"purchaseDate", now},
            {"type", subscription ? "Auto-Renewable Subscription" : "Consumable"},
            {"environment", "Sandbox"},
        };
        VerificationResult transaction{verified, id, productId, signer.sign(payload)};
        ledger.push_back({transaction, false, subscription});
        return transaction;
    }
};

namespace {

std::vector<StoreProduct> readProducts(const std::filesystem::path& file, std::vector<std::string>& subscriptions) {
    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in);
    std::vector<StoreProduct> products;
    for (const auto& item : json) {
        auto price = DecimalAmount::parse(item.at("price").get<std::string>());
        if (!price) throw std::runtime_error("sandbox store: bad price in " + file.string());
        products.push_back({item.at("id"), item.at("displayName"), item.at("displayPrice"), *price});
        if (item.value("subscription", false)) subscriptions.push_back(products.back().id);
    }
    return products;
}

}  // namespace

SandboxPurchaseStore::SandboxPurchaseStore(const std::filesystem::path& productsFile)
    : shared_(std::make_shared<Shared>()) {
    shared_->products = readProducts(productsFile, shared_->subscriptionIds);
}

std::filesystem::path SandboxPurchaseStore::sampleProducts() {
    return std::filesystem::path(TESS_SUPPORT_DIR) / "sandbox-products.json";
}

PurchaseStore SandboxPurchaseStore::client() const {
    PurchaseStore store;
    auto s = shared_;
    store.products = [s](const std::vector<std::string>& ids, std::stop_token) {
        std::lock_guard lock(s->mutex);
        if (s->productsFailure) throw PurchaseStoreError(*s->productsFailure);
        std::vector<StoreProduct> found;
        for (const auto& product : s->products) {
            if (std::find(ids.begin(), ids.end(), product.id) != ids.end()) found.push_back(product);
        }
        return found;
    };
    store.purchase = [s](const std::string& productId, std::stop_token) {
        std::lock_guard lock(s->mutex);
        ++s->purchaseCalls;
        auto [outcome, description] = s->scripts.empty() ? std::pair{Outcome::verified, std::string()} : s->scripts.front();
        if (!s->scripts.empty()) s->scripts.pop_front();
        switch (outcome) {
            case Outcome::verified: return PurchaseOutcome::success(s->addTransaction(productId, true));
            case Outcome::unverified: return PurchaseOutcome::success(s->addTransaction(productId, false));
            case Outcome::cancelled: return PurchaseOutcome::of(PurchaseOutcome::Kind::userCancelled);
            case Outcome::pendingThenApproved:
                s->pending.push_back(productId);
                return PurchaseOutcome::of(PurchaseOutcome::Kind::pending);
            case Outcome::other: return PurchaseOutcome::of(PurchaseOutcome::Kind::other);
            case Outcome::error: break;
        }
        throw PurchaseStoreError(description);
    };
    store.finish = [s](const std::string& transactionId, std::stop_token) {
        std::lock_guard lock(s->mutex);
        for (auto& entry : s->ledger) {
            if (entry.transaction.transactionId == transactionId) entry.finished = true;
        }
    };
    store.sync = [s](std::stop_token) {
        std::lock_guard lock(s->mutex);
        if (s->syncFailure) throw PurchaseStoreError(*s->syncFailure);
    };
    store.currentEntitlements = [s](std::stop_token) {
        std::lock_guard lock(s->mutex);
        std::vector<VerificationResult> entitlements;
        for (const auto& entry : s->ledger) {
            if (entry.subscription) entitlements.push_back(entry.transaction);
        }
        return entitlements;
    };
    store.unfinishedTransactions = [s](std::stop_token) {
        std::lock_guard lock(s->mutex);
        std::vector<VerificationResult> unfinished;
        for (const auto& entry : s->ledger) {
            if (!entry.finished) unfinished.push_back(entry.transaction);
        }
        // Whoever reads these now does not get them again as updates.
        std::erase_if(s->updates, [&](const VerificationResult& update) {
            return std::find(unfinished.begin(), unfinished.end(), update) != unfinished.end();
        });
        return unfinished;
    };
    store.nextUpdate = [s](std::stop_token stop) -> std::optional<VerificationResult> {
        std::unique_lock lock(s->mutex);
        s->changed.wait(lock, stop, [&] { return !s->updates.empty() || s->updatesEnded; });
        if (s->updates.empty()) return std::nullopt;
        VerificationResult update = std::move(s->updates.front());
        s->updates.pop_front();
        return update;
    };
    return store;
}

void SandboxPurchaseStore::script(Outcome outcome, std::string errorDescription) {
    std::lock_guard lock(shared_->mutex);
    shared_->scripts.emplace_back(outcome, std::move(errorDescription));
}

void SandboxPurchaseStore::failProducts(std::string description) {
    std::lock_guard lock(shared_->mutex);
    shared_->productsFailure = std::move(description);
}

void SandboxPurchaseStore::failSync(std::string description) {
    std::lock_guard lock(shared_->mutex);
    shared_->syncFailure = std::move(description);
}

void SandboxPurchaseStore::clearFailures() {
    std::lock_guard lock(shared_->mutex);
    shared_->productsFailure.reset();
    shared_->syncFailure.reset();
}

void SandboxPurchaseStore::approvePending() {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->pending.empty()) {
            ADD_FAILURE() << "no pending purchase to approve";
            return;
        }
        const std::string productId = shared_->pending.front();
        shared_->pending.pop_front();
        shared_->updates.push_back(shared_->addTransaction(productId, true));
    }
    shared_->changed.notify_all();
}

void SandboxPurchaseStore::addEntitlement(const std::string& productId, bool verified) {
    std::lock_guard lock(shared_->mutex);
    shared_->addTransaction(productId, verified);
    shared_->ledger.back().finished = true;
    shared_->ledger.back().subscription = true;
}

void SandboxPurchaseStore::endUpdates() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->updatesEnded = true;
    }
    shared_->changed.notify_all();
}

std::vector<SandboxPurchaseStore::Entry> SandboxPurchaseStore::ledger() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->ledger;
}

SandboxPurchaseStore::Entry SandboxPurchaseStore::entry(const std::string& transactionId) const {
    std::lock_guard lock(shared_->mutex);
    for (const auto& entry : shared_->ledger) {
        if (entry.transaction.transactionId == transactionId) return entry;
    }
    ADD_FAILURE() << "no transaction " << transactionId << " in the sandbox ledger";
    return {};
}

std::size_t SandboxPurchaseStore::purchaseCalls() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->purchaseCalls;
}

}  // namespace tess::test
