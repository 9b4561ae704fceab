#include "core/app/AppFeature.h"

#include <exception>
#include <ostream>
#include <utility>

#include "core/api/APIClient.h"
#include "core/auth/SignOutClient.h"
#include "core/links/DeepLinkParser.h"
#include "core/push/DeviceTokenSource.h"
#include "core/push/NotificationRoute.h"
#include "core/store/ChildActionOf.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

using Feature = AppFeature;
using State = Feature::State;
using Action = Feature::Action;
using MainTab = MainTabFeature;

bool isSignedIn(const State& state) { return std::holds_alternative<MainTab::State>(state); }

Effect<Action> toMainTab(MainTab::Action action) { return Effect<Action>::send(Feature::Authenticated{std::move(action)}); }

Effect<Action> reloadAccount() { return toMainTab(MainTab::Dashboard{DashboardFeature::OnAppear{}}); }

// Entering the signed-in state: unfinished purchases are taken up, and the device token the app
// delegate holds is registered again.
Effect<Action> signIn(State& state, const std::string& username, const Dependencies& deps) {
    state = MainTab::State(username);
    Effect<Action> resume = toMainTab(MainTab::Payments{PaymentsFeature::ResumeTransactions{}});
    const auto token = deps.get<DeviceTokenSource>().lastDeviceToken();
    if (!token) return resume;
    return Effect<Action>::merge(std::move(resume), Effect<Action>::send(Feature::DeviceTokenRegistered{*token}));
}

// Always a fresh sign-in flow at once. Leaving the signed-in case ends the main tab's work (the
// case change does that) and the service session, from work owned here so that it outlives the case.
Effect<Action> showSignIn(State& state, const Dependencies& deps) {
    const bool wasSignedIn = isSignedIn(state);
    state = AuthFlowFeature::State{};
    if (!wasSignedIn) return Effect<Action>::none();
    return Effect<Action>::run([client = deps.get<SignOutClient>()](Send<Action>, std::stop_token stop) {
        client.signOut(stop);
    });
}

Effect<Action> handleURL(const State& state, const std::string& url) {
    const auto link = DeepLinkParser::parse(url);
    if (!link || !isSignedIn(state)) return Effect<Action>::none();  // dropped, not kept for later
    switch (link->kind) {
        case TessarinDeepLink::Kind::note: return toMainTab(MainTab::OpenDeepLink{link->token});
        case TessarinDeepLink::Kind::stream: return toMainTab(MainTab::OpenStreamDeepLink{link->token});
        case TessarinDeepLink::Kind::teamInvite: return toMainTab(MainTab::OpenTeamInvite{link->token});
        case TessarinDeepLink::Kind::compose: return toMainTab(MainTab::OpenCompose{});
    }
    return Effect<Action>::none();
}

Effect<Action> registerToken(const State& state, const std::string& token, const Dependencies& deps) {
    if (!isSignedIn(state)) return Effect<Action>::none();  // the delegate keeps it for the next sign-in
    return Effect<Action>::run([api = deps.get<APIClient>(), token](Send<Action> send, std::stop_token stop) {
        try {
            api.registerAPNsToken(token, stop);
        } catch (const std::exception&) {
            send(Feature::TokenRegistrationFailed{});
            return;
        }
        send(Feature::TokenRegistrationSucceeded{});
    });
}

Effect<Action> follow(const NotificationRoute& route) {
    switch (route.kind) {
        case NotificationRoute::Kind::nothing: return Effect<Action>::none();
        case NotificationRoute::Kind::reloadAccount: return reloadAccount();
        case NotificationRoute::Kind::openURL: return Effect<Action>::send(Feature::HandleURL{route.value});
        case NotificationRoute::Kind::openStream: return toMainTab(MainTab::OpenStreamDeepLink{route.value});
    }
    return Effect<Action>::none();
}

// A grandchild's action: `Case` inside the child's case `Wrapper` inside the root's case `Outer`.
template <class Case, class Wrapper, class Outer>
const Case* nested(const Action& action) {
    const auto* outer = std::get_if<Outer>(&action);
    return outer ? childActionOf<Case, Wrapper>(outer->action) : nullptr;
}

Effect<Action> signedOutAction(State& state, const Action& action, const Dependencies& deps) {
    const auto* flow = std::get_if<AuthFlowFeature::State>(&state);
    if (!flow) return Effect<Action>::none();
    if (const auto* response = nested<LoginFeature::LoginResponse, AuthFlowFeature::Login, Feature::Unauthenticated>(action)) {
        if (response->result.ok()) return signIn(state, response->result.value().username, deps);
    } else if (nested<RegisterFeature::PasswordAcknowledged, AuthFlowFeature::Register, Feature::Unauthenticated>(action)) {
        const std::string typed = flow->register_.username;  // as typed, blanks kept
        return signIn(state, typed, deps);
    }
    return Effect<Action>::none();
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::AppLaunched>(action)) return showSignIn(state, deps);
    if (std::holds_alternative<Feature::AppForegrounded>(action)) {
        return isSignedIn(state) ? reloadAccount() : Effect<Action>::none();
    }
    if (std::holds_alternative<Feature::Unauthenticated>(action)) return signedOutAction(state, action, deps);
    if (nested<SettingsFeature::LogoutConfirmed, MainTab::Settings, Feature::Authenticated>(action)) {
        return isSignedIn(state) ? showSignIn(state, deps) : Effect<Action>::none();
    }
    if (const auto* url = std::get_if<Feature::HandleURL>(&action)) return handleURL(state, url->url);
    if (const auto* token = std::get_if<Feature::DeviceTokenRegistered>(&action)) {
        return registerToken(state, token->token, deps);
    }
    if (!isSignedIn(state)) return Effect<Action>::none();
    if (const auto* received = std::get_if<Feature::NotificationReceived>(&action)) {
        return follow(NotificationRoute::received(received->userInfo));
    }
    if (const auto* tapped = std::get_if<Feature::NotificationTapped>(&action)) {
        return follow(NotificationRoute::tapped(tapped->userInfo));
    }
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> AppFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps)
        .ifCaseLet<MainTab::State>(&Authenticated::action, MainTab::reduce)
        .ifCaseLet<AuthFlowFeature::State>(&Unauthenticated::action, AuthFlowFeature::reduce)
        .then(core);
}

std::ostream& operator<<(std::ostream& os, const AppFeature::SplashLoading&) { return os << "splashLoading"; }

std::ostream& operator<<(std::ostream& os, const AppFeature::Unauthenticated& action) {
    printValue(os << "unauthenticated(", action.action);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const AppFeature::Authenticated& action) {
    printValue(os << "authenticated(", action.action);
    return os << ')';
}

std::ostream& operator<<(std::ostream& os, const AppFeature::HandleURL& action) {
    return os << "handleURL(" << action.url << ')';
}

std::ostream& operator<<(std::ostream& os, const AppFeature::DeviceTokenRegistered& action) {
    return os << "deviceTokenRegistered(" << action.token << ')';
}

namespace {

std::string printable(const nlohmann::json& userInfo) {
    return userInfo.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const AppFeature::NotificationReceived& action) {
    return os << "notificationReceived(" << printable(action.userInfo) << ')';
}

std::ostream& operator<<(std::ostream& os, const AppFeature::NotificationTapped& action) {
    return os << "notificationTapped(" << printable(action.userInfo) << ')';
}

}  // namespace tess
