#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/foundation/Result.h"
#include "core/models/Team.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The team creation form: a name, a slug derived from it as the user types (and editable), and
// the creation request. The created team is reported upward with TeamCreated.
struct CreateTeamFeature {
    struct State {
        std::string name;
        std::string slug;
        bool isCreating = false;
        std::optional<std::string> errorMessage;

        bool operator==(const State&) const = default;
    };

    using Binding = BindingAction<State>;
    struct CreateResponse {
        Result<Team, TessAPIError> result;
        bool operator==(const CreateResponse&) const = default;
    };
    struct TeamCreated {
        Team team;
        bool operator==(const TeamCreated&) const = default;
    };
    struct CreateTapped {
        bool operator==(const CreateTapped&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Action = std::variant<Binding, CreateResponse, TeamCreated, CreateTapped, Dismiss>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::State& state);
std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::CreateResponse& action);
std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::TeamCreated& action);
std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::CreateTapped& action);
std::ostream& operator<<(std::ostream& os, const CreateTeamFeature::Dismiss& action);

}  // namespace tess
