#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Result.h"
#include "core/models/LoginResponse.h"
#include "core/models/TessAPIError.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// Signing in: the typed name and password, "Remember me", the request, and the remembered
// credentials (keychain items and the "loginRememberMe" switch) that fill the form when shown.
// The reducer does not test isLoading: the screen's button does. The keyring is only ever asked
// off the main thread: a silent or locked one must not hold up the window. Its writes go through
// one KeychainWriteQueue, so the last sign-in's choice is the one that stays. A choice the
// settings file cannot keep is told through the UserAlert: the sign-in screen is gone by then.
struct LoginFeature {
    struct State {
        std::string username;  // as typed
        std::string password;  // as typed
        bool rememberMe = false;
        bool isLoading = false;
        std::optional<std::string> errorMessage;

        bool operator==(const State&) const = default;
    };

    // Starts loading the remembered credentials when the switch says there are some; while a
    // forget or a remember is noted as unfinished, removes the items instead and fills nothing.
    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    // What the form held when it was shown. The remembered credentials arrive later; when either
    // field no longer holds this, the user has begun a sign-in of their own and nothing is filled.
    struct Shown {
        std::string username;
        std::string password;
        bool rememberMe = false;
        bool operator==(const Shown&) const = default;
    };
    // Both remembered items, loaded after onAppear.
    struct RememberedLoaded {
        std::string username;
        std::string password;
        Shown shown;
        bool operator==(const RememberedLoaded&) const = default;
    };
    struct LoginTapped {
        bool operator==(const LoginTapped&) const = default;
    };
    // Success whatever the reply's `success` says.
    struct LoginResponse {
        Result<::tess::LoginResponse, TessAPIError> result;
        bool operator==(const LoginResponse&) const = default;
    };
    // For the parent: it opens the registration sheet.
    struct NavigateToRegister {
        bool operator==(const NavigateToRegister&) const = default;
    };

    using Binding = BindingAction<State>;
    using Action = std::variant<Binding, OnAppear, LoginTapped, LoginResponse, NavigateToRegister, RememberedLoaded>;

    // A new appearance replaces a load still running.
    enum class CancelID { restore };

    static constexpr std::string_view kRequiredMessage = "Username and password are required.";
    // Told through the UserAlert when the settings file refuses a choice's writes: a forget's items
    // are deleted all the same; a remember's are not kept. When the refusal leaves an earlier
    // sign-in remembered (its items untouched, the next start offers them), the message says so.
    static constexpr std::string_view kForgetNotSavedMessage = "Turning off “Remember me” could not be saved.";
    static constexpr std::string_view kRememberNotSavedMessage =
        "“Remember me” could not be saved, so your password was not kept.";
    static constexpr std::string_view kRememberNotSavedEarlierKeptMessage =
        "“Remember me” could not be saved, so this password was not kept; the sign-in remembered before is "
        "still kept.";
    // Keychain account names of the remembered credentials.
    static constexpr std::string_view kUsernameAccount = "username";
    static constexpr std::string_view kPasswordAccount = "password";

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

// The password is never printed.
std::ostream& operator<<(std::ostream& os, const LoginFeature::State& state);
std::ostream& operator<<(std::ostream& os, const LoginFeature::LoginResponse& action);
std::ostream& operator<<(std::ostream& os, const LoginFeature::RememberedLoaded& action);

}  // namespace tess
