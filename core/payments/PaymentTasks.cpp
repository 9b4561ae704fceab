#include "core/payments/PaymentTasks.h"

#include <exception>
#include <utility>
#include <variant>

#include "core/foundation/Result.h"
#include "core/models/TessAPIError.h"
#include "core/payments/ProductCatalog.h"
#include "core/platform/StoreUnavailableError.h"

namespace tess {

namespace {

using Feature = PaymentsFeature;
using Action = Feature::Action;

// Shown when something that is not even a standard exception was thrown.
constexpr std::string_view kUnknownError = "Unknown error";

// The text a failed call shows: the service's user text, else the error's own description.
template <class Call>
auto describingFailures(Call&& call) -> Result<decltype(call()), std::string> {
    using Outcome = Result<decltype(call()), std::string>;
    try {
        return Outcome::success(call());
    } catch (const TessAPIError& error) {
        return Outcome::failure(error.userMessage());
    } catch (const std::exception& error) {
        return Outcome::failure(error.what());
    } catch (...) {
        return Outcome::failure(std::string(kUnknownError));
    }
}

// The service accepted the transaction: it is delivered. A store that fails to note this presents
// it again as unfinished, and the service counts a transaction only once.
void finishAccepted(const PurchaseStore& store, const std::string& transactionId) {
    try {
        store.finish(transactionId, std::stop_token{});
    } catch (...) {
    }
}

// Buys `productId` and has the service check the verified transaction. The reply, or the text to show.
Result<AppleIAPResponse, std::string> buyAndCheck(const std::string& productId, const APIClient& api,
                                                  const PurchaseStore& store, std::stop_token stop) {
    using Outcome = Result<AppleIAPResponse, std::string>;
    auto fail = [](std::string_view text) { return Outcome::failure(std::string(text)); };
    auto outcome = describingFailures([&]() -> Outcome {
        const std::vector<StoreProduct> products = store.products({productId}, stop);
        if (products.empty()) return fail(Feature::kProductUnavailable);
        const PurchaseOutcome purchase = store.purchase(products.front().id, stop);
        switch (purchase.kind) {
            case PurchaseOutcome::Kind::success: {
                if (!purchase.transaction || !purchase.transaction->verified) return fail(Feature::kNotVerified);
                AppleIAPResponse reply = api.verifyAppleIAP(purchase.transaction->jwsRepresentation, stop);
                finishAccepted(store, purchase.transaction->transactionId);
                return Outcome::success(std::move(reply));
            }
            case PurchaseOutcome::Kind::userCancelled: return fail("");
            case PurchaseOutcome::Kind::pending: return fail(Feature::kPending);
            case PurchaseOutcome::Kind::other: break;
        }
        return fail(Feature::kUnexpectedResult);
    });
    if (!outcome.ok()) return Outcome::failure(std::move(outcome).error());
    return std::move(outcome).value();
}

// The reply's tier; a missing or unknown one gives the tier of the product bought, else pro.
SubscriptionTier tierOfReply(const AppleIAPResponse& reply, std::string_view productId) {
    if (reply.tier) {
        if (auto tier = subscriptionTierFromRawValue(*reply.tier)) return *tier;
    }
    return ProductCatalog::tierOf(productId).value_or(SubscriptionTier::pro);
}

// One taken-up transaction: checked by the service, then finished and reported.
void submit(const VerificationResult& transaction, const APIClient& api, const PurchaseStore& store,
            const Send<Action>& send, std::stop_token stop) {
    if (!transaction.verified) return;
    auto reply = describingFailures([&] { return api.verifyAppleIAP(transaction.jwsRepresentation, stop); });
    if (!reply.ok()) return;   // stays unfinished: the next resume submits it again
    finishAccepted(store, transaction.transactionId);
    if (ProductCatalog::tierOf(transaction.productId)) {
        send(Feature::SubscriptionRefreshed{tierOfReply(reply.value(), transaction.productId)});
    } else {
        send(Feature::CreditsRefreshed{reply.value().newTotal});
    }
}

template <class Loaded>
Effect<Action> loadProducts(PurchaseStore store, const std::vector<std::string>& ids,
                            std::vector<AppProduct> (*toProducts)(std::vector<StoreProduct>)) {
    return Effect<Action>::run([store = std::move(store), ids, toProducts](Send<Action> send, std::stop_token stop) {
        std::vector<StoreProduct> found;
        try {
            found = store.products(ids, stop);
        } catch (const StoreUnavailableError& unavailable) {
            return send(Loaded{{}, std::string(unavailable.what())});
        } catch (...) {
            // Any other failure lists nothing; the screen asks to check the connection.
        }
        send(Loaded{toProducts(std::move(found)), std::nullopt});
    });
}

}  // namespace

Effect<Action> PaymentTasks::loadCreditProducts(PurchaseStore store) {
    return loadProducts<Feature::CreditProductsLoaded>(std::move(store), ProductCatalog::creditProductIDs(),
                                                       &ProductCatalog::creditPacks);
}

Effect<Action> PaymentTasks::loadSubProducts(PurchaseStore store) {
    return loadProducts<Feature::SubProductsLoaded>(std::move(store), ProductCatalog::subProductIDs(),
                                                    &ProductCatalog::subscriptions);
}

Effect<Action> PaymentTasks::buyCredits(std::string productId, APIClient api, PurchaseStore store) {
    return Effect<Action>::run([productId = std::move(productId), api = std::move(api), store = std::move(store)](
                                   Send<Action> send, std::stop_token stop) {
        auto checked = buyAndCheck(productId, api, store, stop);
        if (!checked.ok()) return send(Feature::PurchaseFailed{std::move(checked).error()});
        send(Feature::PurchaseSucceeded{checked.value().creditsAdded, checked.value().newTotal});
    });
}

Effect<Action> PaymentTasks::subscribe(std::string productId, APIClient api, PurchaseStore store) {
    return Effect<Action>::run([productId = std::move(productId), api = std::move(api), store = std::move(store)](
                                   Send<Action> send, std::stop_token stop) {
        auto checked = buyAndCheck(productId, api, store, stop);
        if (!checked.ok()) return send(Feature::SubscriptionFailed{std::move(checked).error()});
        send(Feature::SubscriptionSucceeded{tierOfReply(checked.value(), productId)});
    });
}

Effect<Action> PaymentTasks::restore(PurchaseStore store) {
    return Effect<Action>::run([store = std::move(store)](Send<Action> send, std::stop_token stop) {
        auto entitlements = describingFailures([&] {
            store.sync(stop);
            return store.currentEntitlements(stop);
        });
        if (!entitlements.ok()) return send(Feature::RestoreFailed{std::move(entitlements).error()});
        for (const VerificationResult& entitlement : entitlements.value()) {
            if (!entitlement.verified) continue;
            if (auto tier = ProductCatalog::tierOf(entitlement.productId)) {
                send(Feature::SubscriptionRefreshed{*tier});
                break;
            }
        }
        send(Feature::RestoreSucceeded{});
    });
}

Effect<Action> PaymentTasks::resume(APIClient api, PurchaseStore store) {
    return Effect<Action>::run([api = std::move(api), store = std::move(store)](Send<Action> send, std::stop_token stop) {
        auto unfinished = describingFailures([&] { return store.unfinishedTransactions(stop); });
        if (unfinished.ok()) {
            for (const VerificationResult& transaction : unfinished.value()) {
                if (stop.stop_requested()) return;
                submit(transaction, api, store, send, stop);
            }
        }
        while (!stop.stop_requested()) {
            auto update = describingFailures([&] { return store.nextUpdate(stop); });
            if (!update.ok() || !update.value()) return;
            submit(*update.value(), api, store, send, stop);
        }
    });
}

}  // namespace tess
