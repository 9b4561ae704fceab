#include "core/payments/PaymentsFeature.h"

#include <ostream>

#include "core/api/APIClient.h"
#include "core/foundation/Overloaded.h"
#include "core/foundation/SafeMath.h"
#include "core/payments/PaymentTasks.h"
#include "core/payments/ProductCatalog.h"
#include "core/platform/PurchaseStore.h"
#include "core/store/FieldPrinter.h"

namespace tess {

namespace {

using Feature = PaymentsFeature;
using Action = Feature::Action;
using State = Feature::State;
using None = Effect<Action>;

// A failed purchase returns to its list; an empty text (the user cancelled) shows nothing.
void purchaseFailed(State& state, Feature::Step list, const std::string& message) {
    state.step = list;
    state.isLoading = false;
    if (!message.empty()) state.errorMessage = message;
}

Effect<Action> choose(State& state, Feature::Step list, bool listEmpty, Effect<Action> load) {
    state.step = list;
    if (!listEmpty) return None::none();
    state.isLoading = true;
    return load;
}

Effect<Action> startPurchase(State& state) {
    state.step = Feature::Purchasing{};
    state.isLoading = true;
    state.errorMessage.reset();
    return None::none();
}

}  // namespace

const std::vector<std::string>& PaymentsFeature::creditProductIDs() { return ProductCatalog::creditProductIDs(); }
const std::vector<std::string>& PaymentsFeature::subProductIDs() { return ProductCatalog::subProductIDs(); }

void PaymentsFeature::open(State& state, std::int64_t purchased, std::int64_t free) {
    state.currentCredits = saturatingAdd(purchased, free);
    if (std::holds_alternative<Confirmed>(state.step) || std::holds_alternative<SubscriptionConfirmed>(state.step)) {
        state.step = TypeSelection{};
        state.errorMessage.reset();
    }
}

Effect<Action> PaymentsFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    auto store = [&deps] { return deps.get<PurchaseStore>(); };
    auto api = [&deps] { return deps.get<APIClient>(); };
    return std::visit(
        Overloaded{
            [&](const CreditsSelected&) {
                return choose(state, Bundles{}, state.creditProducts.empty(), PaymentTasks::loadCreditProducts(store()));
            },
            [&](const SubscriptionSelected&) {
                return choose(state, TierSelection{}, state.subProducts.empty(), PaymentTasks::loadSubProducts(store()));
            },
            [&](const CreditProductsLoaded& loaded) {
                state.creditProducts = loaded.products;
                state.storeUnavailable = loaded.storeUnavailable;
                state.isLoading = false;
                return None::none();
            },
            [&](const SubProductsLoaded& loaded) {
                state.subProducts = loaded.products;
                state.storeUnavailable = loaded.storeUnavailable;
                state.isLoading = false;
                return None::none();
            },
            [&](const BundleTapped& tapped) {
                startPurchase(state);
                return PaymentTasks::buyCredits(tapped.product.id, api(), store());
            },
            [&](const TierTapped& tapped) {
                startPurchase(state);
                return PaymentTasks::subscribe(tapped.product.id, api(), store());
            },
            [&](const PurchaseSucceeded& done) {
                state.step = Confirmed{done.creditsAdded, done.newTotal};
                state.isLoading = false;
                return None::send(CreditsRefreshed{done.newTotal});
            },
            [&](const PurchaseFailed& failed) {
                purchaseFailed(state, Bundles{}, failed.message);
                return None::none();
            },
            [&](const SubscriptionSucceeded& done) {
                state.step = SubscriptionConfirmed{done.tier};
                state.isLoading = false;
                return None::send(SubscriptionRefreshed{done.tier});
            },
            [&](const SubscriptionFailed& failed) {
                purchaseFailed(state, TierSelection{}, failed.message);
                return None::none();
            },
            [&](const RestoreTapped&) {
                state.isLoading = true;
                state.errorMessage.reset();
                return PaymentTasks::restore(store());
            },
            [&](const RestoreSucceeded&) {
                state.isLoading = false;
                return None::none();
            },
            [&](const RestoreFailed& failed) {
                state.isLoading = false;
                state.errorMessage = failed.message;
                return None::none();
            },
            [&](const Back&) {
                state.step = TypeSelection{};
                state.errorMessage.reset();
                return None::none();
            },
            [&](const ResumeTransactions&) {
                return PaymentTasks::resume(api(), store()).cancellable(CancelID::resume, true);
            },
            // Reports to the parent.
            [&](const Dismiss&) { return None::none(); },
            [&](const CreditsRefreshed&) { return None::none(); },
            [&](const SubscriptionRefreshed&) { return None::none(); },
        },
        action);
}

std::ostream& operator<<(std::ostream& os, const PaymentsFeature::State& s) {
    return FieldPrinter(os, "PaymentsFeature.State")
        .field("currentCredits", s.currentCredits)
        .field("step", s.step)
        .field("creditProducts", s.creditProducts)
        .field("subProducts", s.subProducts)
        .field("isLoading", s.isLoading)
        .field("errorMessage", s.errorMessage)
        .field("storeUnavailable", s.storeUnavailable)
        .end();
}

std::ostream& operator<<(std::ostream& os, const PaymentsFeature::Confirmed& v) {
    return FieldPrinter(os, "Confirmed").field("creditsAdded", v.creditsAdded).field("newTotal", v.newTotal).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionConfirmed& v) {
    return FieldPrinter(os, "SubscriptionConfirmed").field("tier", v.tier).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::CreditProductsLoaded& v) {
    return FieldPrinter(os, "CreditProductsLoaded")
        .field("products", v.products)
        .field("storeUnavailable", v.storeUnavailable)
        .end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubProductsLoaded& v) {
    return FieldPrinter(os, "SubProductsLoaded")
        .field("products", v.products)
        .field("storeUnavailable", v.storeUnavailable)
        .end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::BundleTapped& v) {
    return FieldPrinter(os, "BundleTapped").field("product", v.product).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::TierTapped& v) {
    return FieldPrinter(os, "TierTapped").field("product", v.product).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::PurchaseSucceeded& v) {
    return FieldPrinter(os, "PurchaseSucceeded").field("creditsAdded", v.creditsAdded).field("newTotal", v.newTotal).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::PurchaseFailed& v) {
    return FieldPrinter(os, "PurchaseFailed").field("message", v.message).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionSucceeded& v) {
    return FieldPrinter(os, "SubscriptionSucceeded").field("tier", v.tier).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionFailed& v) {
    return FieldPrinter(os, "SubscriptionFailed").field("message", v.message).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::RestoreFailed& v) {
    return FieldPrinter(os, "RestoreFailed").field("message", v.message).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::CreditsRefreshed& v) {
    return FieldPrinter(os, "CreditsRefreshed").field("newTotal", v.newTotal).end();
}
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionRefreshed& v) {
    return FieldPrinter(os, "SubscriptionRefreshed").field("tier", v.tier).end();
}

}  // namespace tess
