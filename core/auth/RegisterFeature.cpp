#include "core/auth/RegisterFeature.h"

#include <ostream>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/foundation/TextRules.h"
#include "core/models/RegisterRequest.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/Redacted.h"

namespace tess {
namespace {

using Feature = RegisterFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr std::string_view kUnknownError = "An unknown error occurred.";

Effect<Action> registerTapped(State& state, const Dependencies& deps) {
    std::string name = trimWhitespace(state.username);
    if (graphemeCount(name) < Feature::kMinimumNameLength) {
        state.errorMessage = std::string(Feature::kShortNameMessage);
        return Effect<Action>::none();
    }
    state.isLoading = true;
    state.errorMessage.reset();
    std::optional<std::string> email;
    if (std::string trimmed = trimWhitespace(state.email); !trimmed.empty()) email = std::move(trimmed);
    RegisterRequest request(std::move(name), std::move(email));
    return Effect<Action>::run([api = deps.get<APIClient>(), request = std::move(request)](Send<Action> send,
                                                                                           std::stop_token stop) {
        send(Feature::RegisterResponse{
            callService<RegisterResponse>([&] { return api.register_(request, stop); }, kUnknownError)});
    });
}

Effect<Action> ownLogic(State& state, const Action& action, const Dependencies& deps) {
    return std::visit(
        [&](const auto& a) -> Effect<Action> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Feature::RegisterTapped>) {
                return registerTapped(state, deps);
            } else if constexpr (std::is_same_v<A, Feature::RegisterResponse>) {
                state.isLoading = false;
                if (a.result.ok()) {
                    state.registeredPassword = a.result.value().password;  // shared with the reply, not copied
                } else {
                    state.errorMessage = a.result.error().userMessage();
                }
            }
            // Binding: written by the binding stage. NavigateToLogin and PasswordAcknowledged are
            // for the parents.
            return Effect<Action>::none();
        },
        action);
}

}  // namespace

Effect<Action> RegisterFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose<State, Action>(state, action, deps).binding().then(ownLogic);
}

std::ostream& operator<<(std::ostream& os, const RegisterFeature::State& s) {
    return FieldPrinter(os, "RegisterFeature.State")
        .field("username", s.username)
        .field("email", s.email)
        .field("isLoading", s.isLoading)
        .field("errorMessage", s.errorMessage)
        .field("registeredPassword", Redacted(s.registeredPassword))
        .end();
}

std::ostream& operator<<(std::ostream& os, const RegisterFeature::RegisterResponse& action) {
    os << "RegisterResponse(";
    return printResult(os, action.result) << ')';
}

}  // namespace tess
