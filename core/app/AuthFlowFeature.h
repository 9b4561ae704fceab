#pragma once

#include <iosfwd>
#include <variant>

#include "core/auth/LoginFeature.h"
#include "core/auth/RegisterFeature.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The signed-out state: sign-in and registration, and whether the registration sheet is shown.
// Every signed-out state the root enters is a fresh one of these.
struct AuthFlowFeature {
    struct State {
        LoginFeature::State login;
        RegisterFeature::State register_;  // "register" is a C++ keyword
        bool showingRegister = false;

        bool operator==(const State&) const = default;
    };

    using Binding = BindingAction<State>;
    struct Login {
        LoginFeature::Action action;
        bool operator==(const Login&) const = default;
    };
    struct Register {
        RegisterFeature::Action action;
        bool operator==(const Register&) const = default;
    };
    using Action = std::variant<Binding, Login, Register>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::State& state);
std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::Login& action);
std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::Register& action);

}  // namespace tess
