#include "core/teams/CreateTeamFeature.h"

#include <ostream>
#include <stop_token>
#include <string_view>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/foundation/TextRules.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/teams/TeamSlug.h"

namespace tess {
namespace {

using Feature = CreateTeamFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr std::string_view kUnknownError = "Unknown error";

Effect<Action> createTapped(State& state, const Dependencies& deps) {
    std::string name = trimWhitespaceAndNewlines(state.name);
    // A hand-edited slug is sent as typed: only its ends are trimmed.
    std::string slug = trimWhitespaceAndNewlines(state.slug);
    if (name.empty() || slug.empty()) return Effect<Action>::none();
    state.isCreating = true;
    return Effect<Action>::run([api = deps.get<APIClient>(), name = std::move(name),
                                slug = std::move(slug)](Send<Action> send, std::stop_token stop) {
        send(Feature::CreateResponse{
            callService<Team>([&] { return api.createTeam(name, slug, stop); }, kUnknownError)});
    });
}

Effect<Action> createResponse(State& state, const Feature::CreateResponse& response) {
    state.isCreating = false;
    if (!response.result.ok()) {
        state.errorMessage = response.result.error().userMessage();
        return Effect<Action>::none();
    }
    return Effect<Action>::send(Feature::TeamCreated{response.result.value()});
}

Effect<Action> ownLogic(State& state, const Action& action, const Dependencies& deps) {
    if (const auto* binding = std::get_if<Feature::Binding>(&action)) {
        // Only a written name re-derives the slug; an edited slug stays until the name changes.
        if (binding->is(&State::name)) state.slug = TeamSlug::derive(state.name);
        return Effect<Action>::none();
    }
    if (std::holds_alternative<Feature::CreateTapped>(action)) return createTapped(state, deps);
    if (const auto* response = std::get_if<Feature::CreateResponse>(&action)) return createResponse(state, *response);
    // TeamCreated and Dismiss belong to the parent.
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> CreateTeamFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps).binding().then(ownLogic);
}

std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::State& state) {
    return FieldPrinter(os, "CreateTeamFeature.State")
        .field("name", state.name)
        .field("slug", state.slug)
        .field("isCreating", state.isCreating)
        .field("errorMessage", state.errorMessage)
        .end();
}

std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::CreateResponse& action) {
    os << "createResponse(";
    printValue(os, action.result);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::TeamCreated& action) {
    return os << "teamCreated(" << action.team << ')';
}

std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::CreateTapped&) { return os << "createTapped"; }
std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::Dismiss&) { return os << "dismiss"; }

}  // namespace tess
