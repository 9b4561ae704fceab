#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/api/TeamMembersResponse.h"
#include "core/foundation/Result.h"
#include "core/models/InviteRole.h"
#include "core/models/TeamInvite.h"
#include "core/models/TeamMember.h"
#include "core/models/TeamRole.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Managing the user's team: the member list and open invitations, inviting by e-mail address with
// a role, and removing members. The parent holds it while the management sheet is shown.
struct TeamFeature {
    struct State {
        std::int64_t teamId = 0;  // never changes after construction
        std::string teamName;
        TeamRole userRole = TeamRole::member;
        std::vector<TeamMember> members;
        std::vector<TeamInvite> pendingInvites;
        bool isLoading = false;
        std::string inviteEmail;
        InviteRole inviteRole = InviteRole::member;
        bool isInviting = false;
        std::optional<std::string> errorMessage;

        State(std::int64_t teamId, std::string teamName, TeamRole userRole)
            : teamId(teamId), teamName(std::move(teamName)), userRole(userRole) {}

        bool operator==(const State&) const = default;
    };

    using Binding = BindingAction<State>;
    struct MembersResponse {
        Result<TeamMembersResponse, TessAPIError> result;
        bool operator==(const MembersResponse&) const = default;
    };
    struct InviteResponse {
        Result<std::monostate, TessAPIError> result;
        bool operator==(const InviteResponse&) const = default;
    };
    struct RemoveMemberTapped {
        std::int64_t memberId = 0;
        bool operator==(const RemoveMemberTapped&) const = default;
    };
    struct RemoveMemberResponse {
        Result<std::int64_t, TessAPIError> result;  // the removed member's id
        bool operator==(const RemoveMemberResponse&) const = default;
    };
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    struct InviteTapped {
        bool operator==(const InviteTapped&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Action = std::variant<Binding, MembersResponse, InviteResponse, RemoveMemberTapped, RemoveMemberResponse,
                                OnAppear, InviteTapped, Dismiss>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const TeamFeature::State& state);
std::ostream& operator<<(std::ostream& os, const TeamFeature::MembersResponse& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::InviteResponse& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::RemoveMemberTapped& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::RemoveMemberResponse& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::OnAppear& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::InviteTapped& action);
std::ostream& operator<<(std::ostream& os, const TeamFeature::Dismiss& action);

}  // namespace tess
