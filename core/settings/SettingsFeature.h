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

// The settings tab: a copy of the signed-in account that only the main tab writes, the user's
// choices reported upward, and the app-lock switch, which it keeps in the app's own settings
// itself. A flip is written off the main thread (the settings file's lock may be held by another
// program for a while); the switch shows the flip meanwhile, then what the file holds, with a
// notice when the flip could not be saved.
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
        // The app-lock switch: as stored, or as flipped while that is written.
        bool appLockOn = false;
        bool appLockNotSaved = false;   // the last flip could not be saved
        bool appLockSaving = false;
        std::optional<bool> appLockNext;   // a flip made meanwhile, written next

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
    // The screen shows: the switch reads what is stored (a local file, read at once).
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct AppLockToggled {
        bool on = false;
        bool operator==(const AppLockToggled&) const = default;
    };
    // A flip's write ended: whether it was saved, and what the file holds after it.
    struct AppLockSaved {
        bool saved = false;
        bool stored = false;
        bool operator==(const AppLockSaved&) const = default;
    };

    using Action = std::variant<LogoutConfirmed, CopyAPIKey, BuyCredits, ManageSubscription, ViewTeamTapped,
                                CreateTeamTapped, HelpTapped, HistoryTapped, OnAppear, AppLockToggled, AppLockSaved>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

// The API key is never printed.
std::ostream& operator<<(std::ostream& os, const SettingsFeature::State& state);

}  // namespace tess
