#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/models/SubscriptionInfo.h"
#include "core/models/VaultItem.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The vault tab: the user's recent uploads and this month's share of the tier's allowance, and the
// encrypted upload of a picked file with the link it ends in. The main tab writes `subscription`
// and `credits`; nothing else outside writes the state.
struct VaultFeature {
    struct State {
        std::vector<VaultItem> items;              // as the service sent them
        bool isUploading = false;
        double uploadProgress = 0;                 // 0 at the start, 0.5 once sealing, 1 when done
        std::optional<std::string> shareURL;       // with the file secret in its fragment
        std::optional<std::string> errorMessage;
        std::int64_t quotaUsedBytes = 0;           // items created this calendar month
        SubscriptionInfo subscription;
        std::int64_t credits = 0;                  // purchased credits, lowered after each upload

        // The monthly allowance of the tier in GB, whatever the subscription's status.
        std::int64_t quotaLimitGB() const;
        // quotaUsedBytes in GB of 2^30 bytes.
        double quotaUsedGB() const;

        bool operator==(const State&) const = default;
    };

    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct ItemsLoaded {
        std::vector<VaultItem> items;
        bool operator==(const ItemsLoaded&) const = default;
    };
    struct FileSelected {
        std::string path;  // a local file, read where it lies
        bool operator==(const FileSelected&) const = default;
    };
    struct UploadProgress {
        double value = 0;
        bool operator==(const UploadProgress&) const = default;
    };
    struct UploadComplete {
        std::string link;
        std::optional<std::int64_t> creditsUsed;
        bool operator==(const UploadComplete&) const = default;
    };
    struct UploadFailed {
        std::string message;
        bool operator==(const UploadFailed&) const = default;
    };
    struct DismissShareURL {
        bool operator==(const DismissShareURL&) const = default;
    };
    struct ClearError {
        bool operator==(const ClearError&) const = default;
    };

    using Action = std::variant<OnAppear, ItemsLoaded, FileSelected, UploadProgress, UploadComplete, UploadFailed,
                                DismissShareURL, ClearError>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const VaultFeature::State& state);
std::ostream& operator<<(std::ostream& os, const VaultFeature::ItemsLoaded& action);
std::ostream& operator<<(std::ostream& os, const VaultFeature::FileSelected& action);
std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadProgress& action);
std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadComplete& action);
std::ostream& operator<<(std::ostream& os, const VaultFeature::UploadFailed& action);

}  // namespace tess
