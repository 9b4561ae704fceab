#include "core/vault/VaultFeature.h"

#include <algorithm>
#include <ostream>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "core/api/APIClient.h"
#include "core/foundation/Clock.h"
#include "core/foundation/SafeMath.h"
#include "core/foundation/SecureRandom.h"
#include "core/models/ExpiryRules.h"
#include "core/platform/Calendar.h"
#include "core/store/FieldPrinter.h"
#include "core/vault/VaultUpload.h"

namespace tess {
namespace {

using Feature = VaultFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr double kBytesPerGB = 1073741824.0;  // 2^30

// Sum of the sizes of the items created at or after the start of the current local month.
// Times that cannot be read count as long ago.
std::int64_t monthlyUse(const std::vector<VaultItem>& items, const Clock& clock, const Calendar& calendar) {
    const double now = clock.now();
    const double monthStart = calendar.startOfMonth(now).value_or(now);
    std::int64_t total = 0;
    for (const VaultItem& item : items) {
        const auto created = readInternetTime(item.createdAt);
        if (created && *created >= monthStart) total = saturatingAdd(total, item.sizeBytes);
    }
    return total;
}

Effect<Action> loadItems(const Dependencies& deps) {
    return Effect<Action>::run([api = deps.get<APIClient>()](Send<Action> send, std::stop_token stop) {
        try {
            send(Feature::ItemsLoaded{api.vaultItems(stop)});
        } catch (...) {
            // A failed list load shows nothing; the earlier list stays.
        }
    });
}

Effect<Action> startUpload(State& state, const Feature::FileSelected& selected, const Dependencies& deps) {
    if (state.isUploading) return Effect<Action>::none();
    state.isUploading = true;
    state.uploadProgress = 0;
    state.errorMessage.reset();
    return Effect<Action>::run([path = selected.path, api = deps.get<APIClient>(),
                                random = deps.get<SecureRandom>()](Send<Action> send, std::stop_token stop) {
        auto outcome = uploadToVault(path, api, random, [&send] { send(Feature::UploadProgress{0.5}); }, stop);
        if (outcome.ok()) {
            send(Feature::UploadComplete{std::move(outcome.value().link), outcome.value().creditsUsed});
        } else {
            send(Feature::UploadFailed{std::move(outcome.error())});
        }
    });
}

void completeUpload(State& state, const Feature::UploadComplete& complete) {
    state.isUploading = false;
    state.uploadProgress = 1.0;
    state.shareURL = complete.link;
    if (complete.creditsUsed) {
        state.credits = std::max<std::int64_t>(0, saturatingSub(state.credits, *complete.creditsUsed));
    }
}

}  // namespace

std::int64_t VaultFeature::State::quotaLimitGB() const {
    switch (subscription.tier) {
        case SubscriptionTier::credits: return 0;
        case SubscriptionTier::pro: return 50;
        case SubscriptionTier::unlimited: return 500;
    }
    return 0;
}

double VaultFeature::State::quotaUsedGB() const { return static_cast<double>(quotaUsedBytes) / kBytesPerGB; }

Effect<Action> VaultFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return std::visit(
        [&](const auto& a) -> Effect<Action> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, OnAppear>) {
                return loadItems(deps);
            } else if constexpr (std::is_same_v<A, ItemsLoaded>) {
                state.items = a.items;
                state.quotaUsedBytes = monthlyUse(state.items, deps.get<Clock>(), deps.get<Calendar>());
            } else if constexpr (std::is_same_v<A, FileSelected>) {
                return startUpload(state, a, deps);
            } else if constexpr (std::is_same_v<A, UploadProgress>) {
                state.uploadProgress = a.value;
            } else if constexpr (std::is_same_v<A, UploadComplete>) {
                completeUpload(state, a);
            } else if constexpr (std::is_same_v<A, UploadFailed>) {
                state.isUploading = false;
                state.errorMessage = a.message;
            } else if constexpr (std::is_same_v<A, DismissShareURL>) {
                state.shareURL.reset();
            } else if constexpr (std::is_same_v<A, ClearError>) {
                state.errorMessage.reset();
            }
            return Effect<Action>::none();
        },
        action);
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::State& s) {
    return FieldPrinter(os, "VaultFeature.State")
        .field("items", s.items)
        .field("isUploading", s.isUploading)
        .field("uploadProgress", s.uploadProgress)
        .field("shareURL", s.shareURL)
        .field("errorMessage", s.errorMessage)
        .field("quotaUsedBytes", s.quotaUsedBytes)
        .field("subscription", s.subscription)
        .field("credits", s.credits)
        .end();
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::ItemsLoaded& a) {
    return FieldPrinter(os, "ItemsLoaded").field("items", a.items).end();
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::FileSelected& a) {
    return FieldPrinter(os, "FileSelected").field("path", a.path).end();
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadProgress& a) {
    return FieldPrinter(os, "UploadProgress").field("value", a.value).end();
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadComplete& a) {
    return FieldPrinter(os, "UploadComplete").field("link", a.link).field("creditsUsed", a.creditsUsed).end();
}

std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadFailed& a) {
    return FieldPrinter(os, "UploadFailed").field("message", a.message).end();
}

}  // namespace tess
