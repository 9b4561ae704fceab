#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Result.h"
#include "core/foundation/SharedText.h"
#include "core/models/RegisterResponse.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Registration: the service makes the account and generates its password, which is kept only in
// this state until the user confirms having saved it. The reducer does not test isLoading.
struct RegisterFeature {
    struct State {
        std::string username;  // as typed, never trimmed here
        std::string email;     // as typed
        bool isLoading = false;
        std::optional<std::string> errorMessage;
        std::optional<SharedText> registeredPassword;  // present: the password display is shown

        bool operator==(const State&) const = default;
    };

    struct RegisterTapped {
        bool operator==(const RegisterTapped&) const = default;
    };
    struct RegisterResponse {
        Result<::tess::RegisterResponse, TessAPIError> result;
        bool operator==(const RegisterResponse&) const = default;
    };
    // For the parent: it closes the registration sheet.
    struct NavigateToLogin {
        bool operator==(const NavigateToLogin&) const = default;
    };
    // For the root: the user saved the password; it signs in with the typed name.
    struct PasswordAcknowledged {
        bool operator==(const PasswordAcknowledged&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, RegisterTapped, RegisterResponse, NavigateToLogin, PasswordAcknowledged>;

    static constexpr std::string_view kShortNameMessage = "Username must be at least 2 characters.";
    static constexpr std::size_t kMinimumNameLength = 2;   // user-perceived characters

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

// The generated password is never printed.
std::ostream& operator<<(std::ostream& os, const RegisterFeature::State& state);
std::ostream& operator<<(std::ostream& os, const RegisterFeature::RegisterResponse& action);

}  // namespace tess
