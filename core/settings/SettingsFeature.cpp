#include "core/settings/SettingsFeature.h"

#include <exception>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <utility>

#include "core/platform/UserDefaults.h"

#include "core/store/FieldPrinter.h"
#include "core/store/Redacted.h"

namespace tess {

namespace {

using Feature = SettingsFeature;
using State = Feature::State;
using Action = Feature::Action;

const std::string kAppLockKey(UserDefaults::kBiometricLockEnabled);

bool storedAppLock(const UserDefaults& defaults) {
    try {
        return defaults.boolForKey(kAppLockKey);
    } catch (const std::exception&) {
        return false;
    }
}

// Writes the flip off the main thread and reports what the file then holds: the flip, or what
// stayed when it could not be saved.
Effect<Action> writeAppLock(State& state, bool on, const Dependencies& deps) {
    state.appLockOn = on;
    state.appLockSaving = true;
    state.appLockNotSaved = false;
    return Effect<Action>::run([defaults = deps.get<UserDefaults>(), on](Send<Action> send, std::stop_token) {
        bool saved = false;
        try {
            saved = defaults.setBool(on, kAppLockKey);
        } catch (const std::exception&) {
        }
        send(Feature::AppLockSaved{saved, saved ? on : storedAppLock(defaults)});
    });
}

Effect<Action> appLockToggled(State& state, bool on, const Dependencies& deps) {
    if (!state.appLockSaving) return writeAppLock(state, on, deps);
    state.appLockOn = on;
    state.appLockNotSaved = false;
    state.appLockNext = on;   // one write at a time, so the last flip is the one that stays
    return Effect<Action>::none();
}

Effect<Action> appLockSaved(State& state, const Feature::AppLockSaved& saved, const Dependencies& deps) {
    state.appLockSaving = false;
    if (const std::optional<bool> next = std::exchange(state.appLockNext, std::nullopt)) {
        return writeAppLock(state, *next, deps);
    }
    state.appLockOn = saved.stored;
    state.appLockNotSaved = !saved.saved;
    return Effect<Action>::none();
}

}  // namespace

Effect<SettingsFeature::Action> SettingsFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<OnAppear>(action)) {
        if (!state.appLockSaving) state.appLockOn = storedAppLock(deps.get<UserDefaults>());
    } else if (const auto* toggled = std::get_if<AppLockToggled>(&action)) {
        return appLockToggled(state, toggled->on, deps);
    } else if (const auto* saved = std::get_if<AppLockSaved>(&action)) {
        return appLockSaved(state, *saved, deps);
    }
    // Every other action is a report for the parents, which act on it.
    return Effect<Action>::none();
}

std::ostream& operator<<(std::ostream& os, const SettingsFeature::State& s) {
    return FieldPrinter(os, "SettingsFeature.State")
        .field("username", s.username)
        .field("credits", s.credits)
        .field("freeCredits", s.freeCredits)
        .field("apiKey", Redacted(s.apiKey))
        .field("subscription", s.subscription)
        .field("teamId", s.teamId)
        .field("teamRole", s.teamRole)
        .field("teamName", s.teamName)
        .field("appLockOn", s.appLockOn)
        .field("appLockNotSaved", s.appLockNotSaved)
        .field("appLockSaving", s.appLockSaving)
        .field("appLockNext", s.appLockNext)
        .end();
}

}  // namespace tess
