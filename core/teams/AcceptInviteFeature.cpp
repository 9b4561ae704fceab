#include "core/teams/AcceptInviteFeature.h"

#include <ostream>
#include <stop_token>
#include <string_view>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

using Feature = AcceptInviteFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr std::string_view kUnknownError = "Unknown error";

// No guard against a request already running: the button's disabled state is the only one.
Effect<Action> acceptTapped(State& state, const Dependencies& deps) {
    state.isAccepting = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), token = state.token](Send<Action> send,
                                                                                 std::stop_token stop) {
        send(Feature::AcceptResponse{
            callService<std::int64_t>([&] { return api.acceptTeamInvite(token, stop); }, kUnknownError)});
    });
}

Effect<Action> acceptResponse(State& state, const Feature::AcceptResponse& response) {
    state.isAccepting = false;
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return Effect<Action>::none();
    }
    return Effect<Action>::send(Feature::Accepted{response.result.value()});
}

}  // namespace

Effect<Action> AcceptInviteFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<AcceptTapped>(action)) return acceptTapped(state, deps);
    if (const auto* response = std::get_if<AcceptResponse>(&action)) return acceptResponse(state, *response);
    // Accepted and Dismiss belong to the parent.
    return Effect<Action>::none();
}

std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::State& state) {
    return FieldPrinter(os, "AcceptInviteFeature.State")
        .field("token", state.token.empty() ? std::string_view("(none)") : std::string_view("(hidden)"))
        .field("isAccepting", state.isAccepting)
        .field("errorMessage", state.errorMessage)
        .end();
}

std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::AcceptResponse& action) {
    os << "acceptResponse(";
    printValue(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::Accepted& action) {
    return os << "accepted(teamId: " << action.teamId << ')';
}

std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::AcceptTapped&) { return os << "acceptTapped"; }
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::Dismiss&) { return os << "dismiss"; }

}  // namespace tess
