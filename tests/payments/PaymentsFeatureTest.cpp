#include "core/payments/PaymentsFeature.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/payments/PaymentsFakes.h"

namespace tess::test {
namespace {
namespace payments_feature_test {

using F = PaymentsFeature;
using State = F::State;
using Action = F::Action;
using Mutation = std::function<void(State&)>;

const AppProduct kPack{"net.tessarin.credits.50", "Product", "$4.99", 50, std::nullopt};
const AppProduct kPro{"net.tessarin.pro", "Product", "$9.99", std::nullopt, SubscriptionTier::pro};

// The store knows one pack and one tier; every purchase is cancelled; restore finds nothing.
PaymentFakes tableFakes() {
    PaymentFakes fakes;
    fakes.sell({storeProduct(kPack.id, "4.99"), storeProduct(kPro.id, "9.99")},
               [](const std::string&) { return PurchaseOutcome::of(PurchaseOutcome::Kind::userCancelled); });
    fakes.store.sync = [](std::stop_token) {};
    fakes.store.currentEntitlements = [](std::stop_token) { return std::vector<VerificationResult>{}; };
    return fakes;
}

struct Received {
    Action action;
    Mutation change;
};

struct Row {
    std::string name;
    Mutation given;      // from State(300)
    Action action;
    Mutation change;     // what the action does
    std::vector<Received> then = {};
};

void noChange(State&) {}

TEST(PaymentsFeatureTest, TransitionTable) {
    const std::vector<Row> rows = {
        {"credits chosen, list empty: loads", noChange, F::CreditsSelected{},
         [](State& s) { s.step = F::Bundles{}; s.isLoading = true; },
         {{F::CreditProductsLoaded{{kPack}}, [](State& s) { s.creditProducts = {kPack}; s.isLoading = false; }}}},
        {"credits chosen, list loaded: no load, loading kept", [](State& s) { s.creditProducts = {kPack}; s.step = F::Purchasing{}; },
         F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; }},
        {"tiers chosen, list empty: loads", [](State& s) { s.errorMessage = "kept"; }, F::SubscriptionSelected{},
         [](State& s) { s.step = F::TierSelection{}; s.isLoading = true; },
         {{F::SubProductsLoaded{{kPro}}, [](State& s) { s.subProducts = {kPro}; s.isLoading = false; }}}},
        {"tiers chosen, list loaded", [](State& s) { s.subProducts = {kPro}; }, F::SubscriptionSelected{},
         [](State& s) { s.step = F::TierSelection{}; }},
        {"packs loaded empty", [](State& s) { s.isLoading = true; }, F::CreditProductsLoaded{{}},
         [](State& s) { s.isLoading = false; }},
        {"tiers loaded", [](State& s) { s.isLoading = true; s.step = F::Bundles{}; }, F::SubProductsLoaded{{kPro}},
         [](State& s) { s.isLoading = false; s.subProducts = {kPro}; }},
        {"pack tapped, then cancelled: no message", [](State& s) { s.step = F::Bundles{}; s.errorMessage = "old"; },
         F::BundleTapped{kPack}, [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; s.errorMessage.reset(); },
         {{F::PurchaseFailed{""}, [](State& s) { s.step = F::Bundles{}; s.isLoading = false; }}}},
        {"tier tapped, then cancelled", [](State& s) { s.step = F::TierSelection{}; }, F::TierTapped{kPro},
         [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; },
         {{F::SubscriptionFailed{""}, [](State& s) { s.step = F::TierSelection{}; s.isLoading = false; }}}},
        {"purchase succeeded", [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; s.errorMessage = "kept"; },
         F::PurchaseSucceeded{200, 450}, [](State& s) { s.step = F::Confirmed{200, 450}; s.isLoading = false; },
         {{F::CreditsRefreshed{450}, noChange}}},
        {"purchase pending", [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; },
         F::PurchaseFailed{"Purchase is pending approval."},
         [](State& s) { s.step = F::Bundles{}; s.isLoading = false; s.errorMessage = "Purchase is pending approval."; }},
        {"purchase failed empty keeps an old text", [](State& s) { s.errorMessage = "old"; s.isLoading = true; },
         F::PurchaseFailed{""}, [](State& s) { s.step = F::Bundles{}; s.isLoading = false; }},
        {"subscription succeeded", [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; },
         F::SubscriptionSucceeded{SubscriptionTier::unlimited},
         [](State& s) { s.step = F::SubscriptionConfirmed{SubscriptionTier::unlimited}; s.isLoading = false; },
         {{F::SubscriptionRefreshed{SubscriptionTier::unlimited}, noChange}}},
        {"subscription failed", [](State& s) { s.step = F::Purchasing{}; }, F::SubscriptionFailed{"No"},
         [](State& s) { s.step = F::TierSelection{}; s.errorMessage = "No"; }},
        {"restore on the tier list", [](State& s) { s.step = F::TierSelection{}; s.errorMessage = "old"; },
         F::RestoreTapped{}, [](State& s) { s.isLoading = true; s.errorMessage.reset(); },
         {{F::RestoreSucceeded{}, [](State& s) { s.isLoading = false; }}}},
        {"restore succeeded", [](State& s) { s.isLoading = true; s.errorMessage = "kept"; }, F::RestoreSucceeded{},
         [](State& s) { s.isLoading = false; }},
        {"restore failed with an empty text", [](State& s) { s.isLoading = true; }, F::RestoreFailed{""},
         [](State& s) { s.isLoading = false; s.errorMessage = ""; }},
        {"back while purchasing keeps loading", [](State& s) { s.step = F::Purchasing{}; s.isLoading = true; s.errorMessage = "x"; },
         F::Back{}, [](State& s) { s.step = F::TypeSelection{}; s.errorMessage.reset(); }},
        {"dismiss keeps the confirmation", [](State& s) { s.step = F::Confirmed{200, 450}; s.errorMessage = "x"; },
         F::Dismiss{}, noChange},
        {"credits refreshed changes nothing", noChange, F::CreditsRefreshed{5}, noChange},
        {"subscription refreshed changes nothing", noChange, F::SubscriptionRefreshed{SubscriptionTier::pro}, noChange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        State initial(300);
        row.given(initial);
        auto store = makeStore(tableFakes(), initial);
        store->send(row.action, row.change);
        for (const Received& next : row.then) store->receive(next.action, next.change);
    }
}

TEST(PaymentsFeatureTest, AFailedLoadLoadsAgainOnTheNextChoice) {
    PaymentFakes fakes = tableFakes();
    int requests = 0;
    fakes.store.products = [&requests](const std::vector<std::string>&, std::stop_token) -> std::vector<StoreProduct> {
        ++requests;
        throw std::runtime_error("offline");
    };
    auto store = makeStore(fakes);
    for (int i = 0; i < 2; ++i) {
        store->send(F::CreditsSelected{}, [](State& s) { s.step = F::Bundles{}; s.isLoading = true; });
        store->receive(F::CreditProductsLoaded{{}}, [](State& s) { s.isLoading = false; });
        store->send(F::Back{}, [](State& s) { s.step = F::TypeSelection{}; });
    }
    EXPECT_EQ(requests, 2);
}

TEST(PaymentsFeatureTest, OpeningFromEveryStep) {
    struct Case {
        F::Step step;
        F::Step opened;
        bool clearsMessage;
    };
    const std::vector<Case> cases = {
        {F::TypeSelection{}, F::TypeSelection{}, false},
        {F::Bundles{}, F::Bundles{}, false},
        {F::TierSelection{}, F::TierSelection{}, false},
        {F::Purchasing{}, F::Purchasing{}, false},
        {F::Confirmed{200, 450}, F::TypeSelection{}, true},
        {F::SubscriptionConfirmed{SubscriptionTier::pro}, F::TypeSelection{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step index " << c.step.index());
        State state(1);
        state.step = c.step;
        state.isLoading = true;
        state.errorMessage = "old";
        state.creditProducts = {kPack};
        F::open(state, 1200, 300);
        State want(1500);
        want.step = c.opened;
        want.isLoading = true;
        want.creditProducts = {kPack};
        if (!c.clearsMessage) want.errorMessage = "old";
        EXPECT_EQ(state, want);
    }
    State huge(0);
    F::open(huge, INT64_MAX, 5);
    EXPECT_EQ(huge.currentCredits, INT64_MAX);
}

}  // namespace payments_feature_test
}  // namespace
}  // namespace tess::test
