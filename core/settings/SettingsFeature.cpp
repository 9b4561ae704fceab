#include "core/settings/SettingsFeature.h"

#include <ostream>

#include "core/store/FieldPrinter.h"
#include "core/store/Redacted.h"

namespace tess {

Effect<SettingsFeature::Action> SettingsFeature::reduce(State&, const Action&, const Dependencies&) {
    // Every action is a report for the parents, which act on it.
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
        .end();
}

}  // namespace tess
