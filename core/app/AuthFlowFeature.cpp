#include "core/app/AuthFlowFeature.h"

#include <ostream>

#include "core/store/ChildActionOf.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

using Feature = AuthFlowFeature;
using State = Feature::State;
using Action = Feature::Action;

Effect<Action> core(State& state, const Action& action, const Dependencies&) {
    if (childActionOf<LoginFeature::NavigateToRegister, Feature::Login>(action)) state.showingRegister = true;
    if (childActionOf<RegisterFeature::NavigateToLogin, Feature::Register>(action)) state.showingRegister = false;
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> AuthFlowFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps)
        .binding()
        .scope(&State::login, &Login::action, LoginFeature::reduce)
        .scope(&State::register_, &Register::action, RegisterFeature::reduce)
        .then(core);
}

std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::State& state) {
    return FieldPrinter(os, "AuthFlowFeature.State")
        .field("login", state.login)
        .field("register", state.register_)
        .field("showingRegister", state.showingRegister)
        .end();
}

std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::Login& action) {
    printValue(os << "login(", action.action);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const AuthFlowFeature::Register& action) {
    printValue(os << "register(", action.action);
    return os << ')';
}

}  // namespace tess
