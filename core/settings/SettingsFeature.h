#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/models/SubscriptionInfo.h"
#include "core/models/TeamRole.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The settings tab: a copy of the signed-in account that only the main tab writes, and the
// user's choices reported upward. Reducing changes nothing and starts nothing.
struct SettingsFeature {
    struct State {
        std::string username;
        std::int64_t credits = 0;       // purchased
        std::int64_t freeCredits = 0;   // granted each week
        std::optional<std::string> apiKey;
        SubscriptionInfo subscription;
        // Written together: all present or all absent.
        std::optional<std::int64_t> teamId;
        std::optional<TeamRole> teamRole;
        std::optional<std::string> teamName;

        bool operator==(const State&) const = default;
    };

    struct LogoutConfirmed {
        bool operator==(const LogoutConfirmed&) const = default;
    };
    struct CopyAPIKey {
        bool operator==(const CopyAPIKey&) const = default;
    };
    struct BuyCredits {
        bool operator==(const BuyCredits&) const = default;
    };
    struct ManageSubscription {
        bool operator==(const ManageSubscription&) const = default;
    };
    struct ViewTeamTapped {
        bool operator==(const ViewTeamTapped&) const = default;
    };
    struct CreateTeamTapped {
        bool operator==(const CreateTeamTapped&) const = default;
    };
    struct HelpTapped {
        bool operator==(const HelpTapped&) const = default;
    };
    struct HistoryTapped {
        bool operator==(const HistoryTapped&) const = default;
    };

    using Action = std::variant<LogoutConfirmed, CopyAPIKey, BuyCredits, ManageSubscription, ViewTeamTapped,
                                CreateTeamTapped, HelpTapped, HistoryTapped>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

// The API key is never printed.
std::ostream& operator<<(std::ostream& os, const SettingsFeature::State& state);

}  // namespace tess
