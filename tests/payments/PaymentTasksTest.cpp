#include "core/payments/PaymentTasks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/api/TransportError.h"
#include "core/models/TessAPIError.h"
#include "core/payments/ProductCatalog.h"
#include "core/platform/PurchaseStoreError.h"
#include "core/store/Gate.h"
#include "tests/payments/PaymentsFakes.h"

namespace tess::test {
namespace {
namespace payment_tasks_test {

using F = PaymentsFeature;
using State = F::State;
using Kind = PurchaseOutcome::Kind;

const std::string k50 = "net.tessarin.credits.50";
const std::string k200 = "net.tessarin.credits.200";
const std::string k500 = "net.tessarin.credits.500";
const std::string kProId = "net.tessarin.pro";
const std::string kUnlimitedId = "net.tessarin.unlimited";

AppProduct pack(const std::string& id, std::string price, std::int64_t credits) {
    return AppProduct{id, "Product", "$" + price, credits, std::nullopt};
}

TEST(PaymentTasksTest, ProductIdentifiersDefaultToTheStoreTexts) {
    EXPECT_EQ(F::creditProductIDs(), (std::vector<std::string>{k50, k200, k500}));
    EXPECT_EQ(F::subProductIDs(), (std::vector<std::string>{kProId, kUnlimitedId}));
    EXPECT_EQ(ProductCatalog::creditsOf("net.tessarin.credits.5O"), 0);
    EXPECT_EQ(ProductCatalog::creditsOf("NET.tessarin.credits.50"), 0);
    EXPECT_EQ(ProductCatalog::tierOf("net.tessarin.pro "), std::nullopt);
}

TEST(PaymentTasksTest, ProductsAreOrderedByExactPrice) {
    struct Case {
        std::string name;
        std::vector<StoreProduct> store;
        bool subscriptions;
        std::vector<AppProduct> listed;
    };
    const std::vector<Case> cases = {
        {"packs by price", {storeProduct(k500, "49.99"), storeProduct(k50, "4.99"), storeProduct(k200, "14.99")}, false,
         {pack(k50, "4.99", 50), pack(k200, "14.99", 200), pack(k500, "49.99", 500)}},
        // 0.1 + 0.2 would not equal 0.3 in binary fractions; exact amounts compare equal.
        {"equal prices keep the store's order",
         {storeProduct(kUnlimitedId, "0.30"), storeProduct(kProId, "0.3")}, true,
         {AppProduct{kUnlimitedId, "Product", "$0.30", std::nullopt, SubscriptionTier::unlimited},
          AppProduct{kProId, "Product", "$0.3", std::nullopt, SubscriptionTier::pro}}},
        {"only pro known", {storeProduct(kProId, "9.99")}, true,
         {AppProduct{kProId, "Product", "$9.99", std::nullopt, SubscriptionTier::pro}}},
        {"an empty answer", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentFakes fakes;
        fakes.store.products = [&c](const std::vector<std::string>&, std::stop_token) { return c.store; };
        auto store = makeStore(fakes);
        if (c.subscriptions) {
            store->send(F::SubscriptionSelected{}, [](State& s) { s.step = F::TierSelection{}; s.isLoading = true; });
            store->receive(F::SubProductsLoaded{c.listed}, [&](State& s) { s.subProducts = c.listed; s.isLoading = false; });
        } else {
            store->send(F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; s.isLoading = true; });
            store->receive(F::CreditProductsLoaded{c.listed}, [&](State& s) { s.creditProducts = c.listed; s.isLoading = false; });
        }
    }
}

TEST(PaymentTasksTest, AFailedProductRequestGivesAnEmptyList) {
    PaymentFakes fakes;
    fakes.store.products = [](const std::vector<std::string>&, std::stop_token) -> std::vector<StoreProduct> {
        throw PurchaseStoreError("offline");
    };
    auto store = makeStore(fakes);
    store->send(F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; s.isLoading = true; });
    store->receive(F::CreditProductsLoaded{{}}, [](State& s) { s.isLoading = false; });
}

TEST(PaymentTasksTest, PurchaseOutcomes) {
    struct Case {
        std::string name;
        std::vector<StoreProduct> products;
        std::function<PurchaseOutcome(const std::string&)> outcome;
        std::function<void()> serviceFails;   // empty: the service accepts
        F::Action result;
        bool checked;
        bool finished;
    };
    const auto verified = [](const std::string& id) { return PurchaseOutcome::success(transaction("t1", id)); };
    const std::vector<StoreProduct> known = {storeProduct(k200, "14.99")};
    const std::vector<Case> cases = {
        {"accepted", known, verified, {}, F::PurchaseSucceeded{200, 450}, true, true},
        {"unknown product", {}, verified, {}, F::PurchaseFailed{std::string(F::kProductUnavailable)}, false, false},
        {"unverified", known, [](const std::string& id) { return PurchaseOutcome::success(transaction("t1", id, false)); },
         {}, F::PurchaseFailed{std::string(F::kNotVerified)}, false, false},
        {"cancelled", known, [](const std::string&) { return PurchaseOutcome::of(Kind::userCancelled); }, {},
         F::PurchaseFailed{""}, false, false},
        {"pending", known, [](const std::string&) { return PurchaseOutcome::of(Kind::pending); }, {},
         F::PurchaseFailed{std::string(F::kPending)}, false, false},
        {"other", known, [](const std::string&) { return PurchaseOutcome::of(Kind::other); }, {},
         F::PurchaseFailed{std::string(F::kUnexpectedResult)}, false, false},
        {"store error", known, [](const std::string&) -> PurchaseOutcome { throw PurchaseStoreError("Store is down."); }, {},
         F::PurchaseFailed{"Store is down."}, false, false},
        {"service refuses", known, verified, [] { throw TessAPIError::serverError("Receipt already used"); },
         F::PurchaseFailed{"Receipt already used"}, true, false},
        {"service 401", known, verified, [] { throw TessAPIError::notAuthenticated(); },
         F::PurchaseFailed{"Please log in to continue."}, true, false},
        {"transfer fails", known, verified, [] { throw TransportError(TransportError::Kind::offline); },
         F::PurchaseFailed{std::string(TransportError(TransportError::Kind::offline).description())}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentFakes fakes;
        fakes.sell(c.products, c.outcome);
        if (c.serviceFails) fakes.failChecks(c.serviceFails);
        else fakes.answer(AppleIAPResponse{200, 450, std::nullopt});
        State bundles(0);
        bundles.step = F::Bundles{};
        auto store = makeStore(fakes, bundles);
        store->send(F::BundleTapped{pack(k200, "14.99", 200)}, [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; });
        const bool succeeded = std::holds_alternative<F::PurchaseSucceeded>(c.result);
        store->receive(c.result, [&](State& s) {
            s.isLoading = false;
            if (succeeded) s.step = F::Confirmed{200, 450};
            else s.step = F::Bundles{};
            if (auto* failed = std::get_if<F::PurchaseFailed>(&c.result); failed && !failed->message.empty()) {
                s.errorMessage = failed->message;
            }
        });
        if (succeeded) store->receive(F::CreditsRefreshed{450});
        store->finish();
        const auto sent = fakes.calls->read(fakes.calls->verified);
        EXPECT_EQ(sent, c.checked ? std::vector<std::string>{"header.payload-t1.signature"} : std::vector<std::string>{});
        EXPECT_EQ(fakes.calls->read(fakes.calls->finished), c.finished ? std::vector<std::string>{"t1"} : std::vector<std::string>{});
    }
}

TEST(PaymentTasksTest, SubscriptionTierFromTheReplyOrTheProduct) {
    struct Case {
        std::optional<std::string> replyTier;
        std::string productId;
        SubscriptionTier tier;
    };
    const std::vector<Case> cases = {
        {std::nullopt, kProId, SubscriptionTier::pro},
        {std::nullopt, kUnlimitedId, SubscriptionTier::unlimited},
        {std::nullopt, "net.tessarin.other", SubscriptionTier::pro},
        {"unlimited", kProId, SubscriptionTier::unlimited},
        {"credits", kUnlimitedId, SubscriptionTier::credits},
        {"gold", kUnlimitedId, SubscriptionTier::unlimited},
        {"", "net.tessarin.other", SubscriptionTier::pro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productId + " / " + c.replyTier.value_or("(none)"));
        PaymentFakes fakes;
        fakes.sell({storeProduct(c.productId, "9.99")},
                   [](const std::string& id) { return PurchaseOutcome::success(transaction("s1", id)); });
        fakes.answer(AppleIAPResponse{0, 120, c.replyTier});
        auto store = makeStore(fakes);
        const AppProduct product{c.productId, "Plan", "$9.99", std::nullopt, ProductCatalog::tierOf(c.productId)};
        store->send(F::TierTapped{product}, [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; });
        store->receive(F::SubscriptionSucceeded{c.tier}, [&](State& s) {
            s.step = F::SubscriptionConfirmed{c.tier};
            s.isLoading = false;
        });
        store->receive(F::SubscriptionRefreshed{c.tier});
        store->finish();
        EXPECT_EQ(fakes.calls->read(fakes.calls->finished), std::vector<std::string>{"s1"});
    }
}

TEST(PaymentTasksTest, RestoreReportsTheFirstVerifiedSubscription) {
    struct Case {
        std::string name;
        std::vector<VerificationResult> entitlements;
        std::optional<SubscriptionTier> found;
    };
    const std::vector<Case> cases = {
        {"first verified wins",
         {transaction("a", kProId, false), transaction("b", kUnlimitedId), transaction("c", kProId)},
         SubscriptionTier::unlimited},
        {"no subscription", {transaction("a", k50), transaction("b", kProId, false)}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentFakes fakes;
        fakes.store.sync = [](std::stop_token) {};
        fakes.store.currentEntitlements = [&c](std::stop_token) { return c.entitlements; };
        State tiers(0);
        tiers.step = F::TierSelection{};
        auto store = makeStore(fakes, tiers);
        store->send(F::RestoreTapped{}, [](State& s) { s.isLoading = true; });
        if (c.found) store->receive(F::SubscriptionRefreshed{*c.found});
        store->receive(F::RestoreSucceeded{}, [](State& s) { s.isLoading = false; });
        store->finish();
        EXPECT_TRUE(fakes.calls->read(fakes.calls->finished).empty());
    }
}

TEST(PaymentTasksTest, AFailedSyncFailsTheRestoreAlone) {
    PaymentFakes fakes;
    fakes.store.sync = [](std::stop_token) { throw PurchaseStoreError("Sign-in was cancelled."); };
    auto store = makeStore(fakes);
    store->send(F::RestoreTapped{}, [](State& s) { s.isLoading = true; });
    store->receive(F::RestoreFailed{"Sign-in was cancelled."}, [](State& s) {
        s.isLoading = false;
        s.errorMessage = "Sign-in was cancelled.";
    });
}

TEST(PaymentTasksTest, ResumeSubmitsVerifiedUnfinishedTransactionsThenUpdates) {
    PaymentFakes fakes;
    fakes.store.unfinishedTransactions = [](std::stop_token) {
        return std::vector<VerificationResult>{transaction("u1", k50, false), transaction("u2", k200),
                                               transaction("u3", kUnlimitedId), transaction("u4", k500)};
    };
    auto updates = std::make_shared<std::vector<VerificationResult>>(std::vector<VerificationResult>{transaction("p1", k50)});
    fakes.store.nextUpdate = [updates](std::stop_token) -> std::optional<VerificationResult> {
        if (updates->empty()) return std::nullopt;
        auto next = updates->front();
        updates->erase(updates->begin());
        return next;
    };
    auto c = fakes.calls;
    fakes.api.verifyAppleIAP = [c](const std::string& jws, std::stop_token) {
        PaymentCalls::add(c->verified, c->mutex, jws);
        if (jws.find("u4") != std::string::npos) throw TessAPIError::serverError("Try later");
        return AppleIAPResponse{200, static_cast<std::int64_t>(1000 + c->verified.size()), std::nullopt};
    };
    auto store = makeStore(fakes);
    store->send(F::ResumeTransactions{});
    store->receive(F::CreditsRefreshed{1001});
    store->receive(F::SubscriptionRefreshed{SubscriptionTier::unlimited});
    store->receive(F::CreditsRefreshed{1004});
    store->finish();
    EXPECT_EQ(fakes.calls->read(fakes.calls->verified),
              (std::vector<std::string>{"header.payload-u2.signature", "header.payload-u3.signature",
                                        "header.payload-u4.signature", "header.payload-p1.signature"}));
    EXPECT_EQ(fakes.calls->read(fakes.calls->finished), (std::vector<std::string>{"u2", "u3", "p1"}));
}

TEST(PaymentTasksTest, ASecondResumeReplacesTheRunningOne) {
    PaymentFakes fakes;
    fakes.store.unfinishedTransactions = [](std::stop_token) { return std::vector<VerificationResult>{}; };
    Gate waiting;
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto firstStopped = std::make_shared<std::atomic<bool>>(false);
    fakes.store.nextUpdate = [waiting, calls, firstStopped](std::stop_token stop) -> std::optional<VerificationResult> {
        if (++*calls == 1) {
            waiting.wait(stop);   // never opened: only the stop ends it
            *firstStopped = stop.stop_requested();
        }
        return std::nullopt;
    };
    auto store = makeStore(fakes);
    store->send(F::ResumeTransactions{});
    waiting.waitForArrivals(1);
    store->send(F::ResumeTransactions{});
    store->finish();
    EXPECT_TRUE(*firstStopped);
    EXPECT_EQ(*calls, 2);
}

}  // namespace payment_tasks_test
}  // namespace
}  // namespace tess::test
