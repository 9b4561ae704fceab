#pragma once

#include <iosfwd>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/app/AuthFlowFeature.h"
#include "core/app/MainTabFeature.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"

namespace tess {

// The root of the feature tree: launching, signed out (the sign-in flow) or signed in (the main
// tab). Every event of the shell enters here: the root screen's appearance, opened URLs, the app
// coming to the front and the push callbacks. Decides every sign-in and sign-out, registers the
// push token after a sign-in, and routes links and notifications to the main tab while signed in.
struct AppFeature {
    struct SplashLoading {
        bool operator==(const SplashLoading&) const = default;
    };
    using State = std::variant<SplashLoading, AuthFlowFeature::State, MainTabFeature::State>;

    struct AppLaunched {
        bool operator==(const AppLaunched&) const = default;
    };
    struct AppForegrounded {
        bool operator==(const AppForegrounded&) const = default;
    };
    struct Unauthenticated {
        AuthFlowFeature::Action action;
        bool operator==(const Unauthenticated&) const = default;
    };
    struct Authenticated {
        MainTabFeature::Action action;
        bool operator==(const Authenticated&) const = default;
    };
    struct HandleURL {
        std::string url;  // as opened, unparsed
        bool operator==(const HandleURL&) const = default;
    };
    struct DeviceTokenRegistered {
        std::string token;  // lower-case hex
        bool operator==(const DeviceTokenRegistered&) const = default;
    };
    struct TokenRegistrationSucceeded {
        bool operator==(const TokenRegistrationSucceeded&) const = default;
    };
    struct TokenRegistrationFailed {
        bool operator==(const TokenRegistrationFailed&) const = default;
    };
    struct NotificationReceived {
        nlohmann::json userInfo;
        bool operator==(const NotificationReceived&) const = default;
    };
    struct NotificationTapped {
        nlohmann::json userInfo;
        bool operator==(const NotificationTapped&) const = default;
    };

    using Action = std::variant<AppLaunched, AppForegrounded, Unauthenticated, Authenticated, HandleURL,
                                DeviceTokenRegistered, TokenRegistrationSucceeded, TokenRegistrationFailed,
                                NotificationReceived, NotificationTapped>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, const AppFeature::SplashLoading& state);
std::ostream& operator<<(std::ostream& os, const AppFeature::Unauthenticated& action);
std::ostream& operator<<(std::ostream& os, const AppFeature::Authenticated& action);
std::ostream& operator<<(std::ostream& os, const AppFeature::HandleURL& action);
std::ostream& operator<<(std::ostream& os, const AppFeature::DeviceTokenRegistered& action);
std::ostream& operator<<(std::ostream& os, const AppFeature::NotificationReceived& action);
std::ostream& operator<<(std::ostream& os, const AppFeature::NotificationTapped& action);

}  // namespace tess
