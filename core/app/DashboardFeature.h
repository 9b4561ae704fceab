#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "core/foundation/Result.h"
#include "core/models/AccountResponse.h"
#include "core/models/Note.h"
#include "core/models/SelfInboxItem.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The Notes tab's home: loads the account and the own-devices inbox, keeps the reveal field and
// reports which note to reveal. Its parent opens the reveal sheet and reads the account reply.
struct DashboardFeature {
    struct State {
        std::string username;
        std::int64_t credits = 0;
        std::int64_t freeCredits = 0;
        std::vector<Note> remoteNotes;
        bool isLoadingAccount = false;  // guards onAppear
        bool showingRevealInput = false;
        std::string revealInput;
        std::vector<SelfInboxItem> inboxItems;
        bool isSyncingInbox = false;  // guards syncTapped

        explicit State(std::string name) : username(std::move(name)) {}

        bool operator==(const State&) const = default;
    };

    using Binding = BindingAction<State>;
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct AccountResponse {
        Result<tess::AccountResponse, TessAPIError> result;
        bool operator==(const AccountResponse&) const = default;
    };
    struct RevealInputSubmitted {
        bool operator==(const RevealInputSubmitted&) const = default;
    };
    // A note's full token to reveal; handled by the parent.
    struct NavigateToReveal {
        std::string token;
        bool operator==(const NavigateToReveal&) const = default;
    };
    struct SyncTapped {
        bool operator==(const SyncTapped&) const = default;
    };
    struct InboxResponse {
        Result<std::vector<SelfInboxItem>, TessAPIError> result;
        bool operator==(const InboxResponse&) const = default;
    };
    struct InboxItemTapped {
        std::string token;
        bool operator==(const InboxItemTapped&) const = default;
    };

    using Action = std::variant<Binding, OnAppear, AccountResponse, RevealInputSubmitted, NavigateToReveal, SyncTapped,
                                InboxResponse, InboxItemTapped>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const DashboardFeature::State& state);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::OnAppear& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::AccountResponse& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::RevealInputSubmitted& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::NavigateToReveal& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::SyncTapped& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::InboxResponse& action);
std::ostream& operator<<(std::ostream& os, const DashboardFeature::InboxItemTapped& action);

}  // namespace tess
