#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/foundation/Result.h"
#include "core/models/TessAPIError.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Answering a team invitation link: the token is sent when the user accepts, and the team joined
// is reported upward with Accepted. The token is a credential: it goes only into the request body.
struct AcceptInviteFeature {
    struct State {
        std::string token;  // never changes after construction
        bool isAccepting = false;
        std::optional<std::string> errorMessage;

        explicit State(std::string token) : token(std::move(token)) {}

        bool operator==(const State&) const = default;
    };

    struct AcceptResponse {
        Result<std::int64_t, TessAPIError> result;  // the id of the team joined
        bool operator==(const AcceptResponse&) const = default;
    };
    struct Accepted {
        std::int64_t teamId = 0;
        bool operator==(const Accepted&) const = default;
    };
    struct AcceptTapped {
        bool operator==(const AcceptTapped&) const = default;
    };
    struct Dismiss {
        bool operator==(const Dismiss&) const = default;
    };

    using Action = std::variant<AcceptResponse, Accepted, AcceptTapped, Dismiss>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

// The token is never written out, not even in a test's failure report.
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::State& state);
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::AcceptResponse& action);
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::Accepted& action);
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::AcceptTapped& action);
std::ostream& operator<<(std::ostream& os, const AcceptInviteFeature::Dismiss& action);

}  // namespace tess
