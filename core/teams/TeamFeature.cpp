#include "core/teams/TeamFeature.h"

#include <algorithm>
#include <ostream>
#include <stop_token>
#include <string_view>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/foundation/TextRules.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

using Feature = TeamFeature;
using State = Feature::State;
using Action = Feature::Action;

// Something thrown that is not even a standard exception still ends the call as a failure.
constexpr std::string_view kUnknownError = "Unknown error";

// No cancellation ids: loads, invitations and removals may overlap and land in arrival order.
Effect<Action> onAppear(State& state, const Dependencies& deps) {
    if (state.isLoading) return Effect<Action>::none();
    state.isLoading = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), teamId = state.teamId](Send<Action> send,
                                                                                   std::stop_token stop) {
        send(Feature::MembersResponse{
            callService<TeamMembersResponse>([&] { return api.teamMembers(teamId, stop); }, kUnknownError)});
    });
}

Effect<Action> inviteTapped(State& state, const Dependencies& deps) {
    std::string email = trimWhitespaceAndNewlines(state.inviteEmail);
    if (email.empty()) return Effect<Action>::none();
    state.isInviting = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), teamId = state.teamId, email = std::move(email),
                                role = std::string(rawValue(state.inviteRole))](Send<Action> send,
                                                                                std::stop_token stop) {
        send(Feature::InviteResponse{callService<std::monostate>(
            [&] {
                api.inviteTeamMember(teamId, email, role, stop);
                return std::monostate{};
            },
            kUnknownError)});
    });
}

Effect<Action> removeMemberTapped(const State& state, std::int64_t memberId, const Dependencies& deps) {
    return Effect<Action>::run([api = deps.get<APIClient>(), teamId = state.teamId, memberId](Send<Action> send,
                                                                                             std::stop_token stop) {
        send(Feature::RemoveMemberResponse{callService<std::int64_t>(
            [&] {
                api.removeTeamMember(teamId, memberId, stop);
                return memberId;
            },
            kUnknownError)});
    });
}

void membersResponse(State& state, const Feature::MembersResponse& response) {
    state.isLoading = false;
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return;
    }
    state.members = response.result.value().members;
    state.pendingInvites = response.result.value().pendingInvites;
}

Effect<Action> inviteResponse(State& state, const Feature::InviteResponse& response) {
    state.isInviting = false;
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return Effect<Action>::none();
    }
    state.inviteEmail.clear();
    // Cleared first so that the reload starts even while an older load is still running.
    state.isLoading = false;
    return Effect<Action>::send(Feature::OnAppear{});
}

void removeMemberResponse(State& state, const Feature::RemoveMemberResponse& response) {
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return;
    }
    const std::int64_t removed = response.result.value();
    std::erase_if(state.members, [removed](const TeamMember& member) { return member.id == removed; });
}

Effect<Action> ownLogic(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::OnAppear>(action)) return onAppear(state, deps);
    if (std::holds_alternative<Feature::InviteTapped>(action)) return inviteTapped(state, deps);
    if (const auto* tapped = std::get_if<Feature::RemoveMemberTapped>(&action)) {
        return removeMemberTapped(state, tapped->memberId, deps);
    }
    if (const auto* invited = std::get_if<Feature::InviteResponse>(&action)) return inviteResponse(state, *invited);
    if (const auto* loaded = std::get_if<Feature::MembersResponse>(&action)) {
        membersResponse(state, *loaded);
    } else if (const auto* removed = std::get_if<Feature::RemoveMemberResponse>(&action)) {
        removeMemberResponse(state, *removed);
    }
    // Bindings need nothing further; Dismiss belongs to the parent.
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> TeamFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps).binding().then(ownLogic);
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::State& state) {
    return FieldPrinter(os, "TeamFeature.State")
        .field("teamId", state.teamId)
        .field("teamName", state.teamName)
        .field("userRole", state.userRole)
        .field("members", state.members)
        .field("pendingInvites", state.pendingInvites)
        .field("isLoading", state.isLoading)
        .field("inviteEmail", state.inviteEmail)
        .field("inviteRole", state.inviteRole)
        .field("isInviting", state.isInviting)
        .field("errorMessage", state.errorMessage)
        .end();
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::MembersResponse& action) {
    os << "membersResponse(";
    printValue(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::InviteResponse& action) {
    os << "inviteResponse(";
    printValue(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::RemoveMemberTapped& action) {
    return os << "removeMemberTapped(" << action.memberId << ')';
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::RemoveMemberResponse& action) {
    os << "removeMemberResponse(";
    printValue(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const TeamFeature::OnAppear&) { return os << "onAppear"; }
std::ostream& operator<<(std::ostream& os, const TeamFeature::InviteTapped&) { return os << "inviteTapped"; }
std::ostream& operator<<(std::ostream& os, const TeamFeature::Dismiss&) { return os << "dismiss"; }

}  // namespace tess
