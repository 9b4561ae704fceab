#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/models/AppProduct.h"
#include "core/models/SubscriptionTier.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The purchase sheet: choosing credit packs or a subscription, loading the store's products,
// buying one (the service checks every verified transaction before it is finished), restoring a
// subscription, and taking up paid transactions that were left unfinished.
struct PaymentsFeature {
    struct TypeSelection { bool operator==(const TypeSelection&) const = default; };
    struct Bundles { bool operator==(const Bundles&) const = default; };
    struct TierSelection { bool operator==(const TierSelection&) const = default; };
    struct Purchasing { bool operator==(const Purchasing&) const = default; };
    struct Confirmed {
        std::int64_t creditsAdded = 0;
        std::int64_t newTotal = 0;
        bool operator==(const Confirmed&) const = default;
    };
    struct SubscriptionConfirmed {
        SubscriptionTier tier = SubscriptionTier::pro;
        bool operator==(const SubscriptionConfirmed&) const = default;
    };
    using Step = std::variant<TypeSelection, Bundles, TierSelection, Purchasing, Confirmed, SubscriptionConfirmed>;

    struct State {
        using Step = PaymentsFeature::Step;

        std::int64_t currentCredits = 0;
        Step step = TypeSelection{};
        std::vector<AppProduct> creditProducts;
        std::vector<AppProduct> subProducts;
        bool isLoading = false;
        std::optional<std::string> errorMessage;
        // The store's text when its last product load said it is unavailable on this system; the
        // empty list then shows it instead of blaming the connection.
        std::optional<std::string> storeUnavailable;

        explicit State(std::int64_t credits = 0) : currentCredits(credits) {}
        bool operator==(const State&) const = default;
    };

    struct CreditsSelected { bool operator==(const CreditsSelected&) const = default; };
    struct SubscriptionSelected { bool operator==(const SubscriptionSelected&) const = default; };
    struct CreditProductsLoaded {
        std::vector<AppProduct> products;
        std::optional<std::string> storeUnavailable = std::nullopt;   // the store's text, when it has none to offer here
        bool operator==(const CreditProductsLoaded&) const = default;
    };
    struct SubProductsLoaded {
        std::vector<AppProduct> products;
        std::optional<std::string> storeUnavailable = std::nullopt;
        bool operator==(const SubProductsLoaded&) const = default;
    };
    struct BundleTapped {
        AppProduct product;
        bool operator==(const BundleTapped&) const = default;
    };
    struct TierTapped {
        AppProduct product;
        bool operator==(const TierTapped&) const = default;
    };
    struct PurchaseSucceeded {
        std::int64_t creditsAdded = 0;
        std::int64_t newTotal = 0;
        bool operator==(const PurchaseSucceeded&) const = default;
    };
    struct PurchaseFailed {
        std::string message;
        bool operator==(const PurchaseFailed&) const = default;
    };
    struct SubscriptionSucceeded {
        SubscriptionTier tier = SubscriptionTier::pro;
        bool operator==(const SubscriptionSucceeded&) const = default;
    };
    struct SubscriptionFailed {
        std::string message;
        bool operator==(const SubscriptionFailed&) const = default;
    };
    struct RestoreTapped { bool operator==(const RestoreTapped&) const = default; };
    struct RestoreSucceeded { bool operator==(const RestoreSucceeded&) const = default; };
    struct RestoreFailed {
        std::string message;
        bool operator==(const RestoreFailed&) const = default;
    };
    struct Back { bool operator==(const Back&) const = default; };
    struct Dismiss { bool operator==(const Dismiss&) const = default; };
    struct CreditsRefreshed {
        std::int64_t newTotal = 0;
        bool operator==(const CreditsRefreshed&) const = default;
    };
    struct SubscriptionRefreshed {
        SubscriptionTier tier = SubscriptionTier::pro;
        bool operator==(const SubscriptionRefreshed&) const = default;
    };
    // Sent when the signed-in state begins: submits paid transactions left unfinished, then those
    // the store completes later, until cancelled. A second one replaces the running one.
    struct ResumeTransactions { bool operator==(const ResumeTransactions&) const = default; };

    using Action = std::variant<CreditsSelected, SubscriptionSelected, CreditProductsLoaded, SubProductsLoaded,
                                BundleTapped, TierTapped, PurchaseSucceeded, PurchaseFailed, SubscriptionSucceeded,
                                SubscriptionFailed, RestoreTapped, RestoreSucceeded, RestoreFailed, Back, Dismiss,
                                CreditsRefreshed, SubscriptionRefreshed, ResumeTransactions>;

    enum class CancelID { resume };

    static constexpr std::string_view kProductUnavailable = "Product unavailable. Try again later.";
    static constexpr std::string_view kNotVerified = "Apple could not verify this transaction.";
    static constexpr std::string_view kPending = "Purchase is pending approval.";
    static constexpr std::string_view kUnexpectedResult = "Unexpected purchase result.";

    static const std::vector<std::string>& creditProductIDs();
    static const std::vector<std::string>& subProductIDs();

    // The parent opens the sheet: shows `purchased + free` (saturating) and starts over from a
    // finished purchase's confirmation. A running purchase keeps its step.
    static void open(State& state, std::int64_t purchased, std::int64_t free);

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const PaymentsFeature::State& state);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::Confirmed& step);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionConfirmed& step);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::CreditProductsLoaded& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubProductsLoaded& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::BundleTapped& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::TierTapped& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::PurchaseSucceeded& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::PurchaseFailed& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionSucceeded& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionFailed& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::RestoreFailed& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::CreditsRefreshed& action);
std::ostream& operator<<(std::ostream& os, const PaymentsFeature::SubscriptionRefreshed& action);

}  // namespace tess
