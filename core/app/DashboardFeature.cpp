#include "core/app/DashboardFeature.h"

#include <algorithm>
#include <ostream>

#include "core/api/APIClient.h"
#include "core/api/ServiceCall.h"
#include "core/foundation/TextRules.h"
#include "core/links/DeepLinkParser.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"

namespace tess {
namespace {

using Feature = DashboardFeature;
using State = Feature::State;
using Action = Feature::Action;

constexpr std::string_view kUnknownError = "Unknown error";

Effect<Action> onAppear(State& state, const Dependencies& deps) {
    if (state.isLoadingAccount) return Effect<Action>::none();
    state.isLoadingAccount = true;
    return Effect<Action>::run([api = deps.get<APIClient>()](Send<Action> send, std::stop_token stop) {
        send(Feature::AccountResponse{callService<AccountResponse>([&] { return api.account(stop); }, kUnknownError)});
    });
}

void accountResponse(State& state, const Feature::AccountResponse& response) {
    state.isLoadingAccount = false;
    if (!response.result.ok()) return;
    const AccountResponse& account = response.result.value();
    state.credits = account.credits;
    state.freeCredits = account.freeCredits;
    state.remoteNotes = account.notes;
}

Effect<Action> syncTapped(State& state, const Dependencies& deps) {
    if (state.isSyncingInbox) return Effect<Action>::none();
    state.isSyncingInbox = true;
    return Effect<Action>::run([api = deps.get<APIClient>()](Send<Action> send, std::stop_token stop) {
        send(Feature::InboxResponse{
            callService<std::vector<SelfInboxItem>>([&] { return api.selfInbox(stop); }, kUnknownError)});
    });
}

void inboxResponse(State& state, const Feature::InboxResponse& response) {
    state.isSyncingInbox = false;
    if (response.result.ok()) state.inboxItems = response.result.value();
}

Effect<Action> inboxItemTapped(State& state, const std::string& token) {
    std::erase_if(state.inboxItems, [&](const SelfInboxItem& item) { return item.token == token; });
    return Effect<Action>::send(Feature::NavigateToReveal{token});
}

Effect<Action> revealInputSubmitted(State& state) {
    const auto link = DeepLinkParser::parseRaw(trimWhitespaceAndNewlines(state.revealInput));
    if (!link) return Effect<Action>::none();
    state.revealInput.clear();
    state.showingRevealInput = false;
    if (link->kind != TessarinDeepLink::Kind::note) return Effect<Action>::none();
    return Effect<Action>::send(Feature::NavigateToReveal{link->token});
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (std::holds_alternative<Feature::OnAppear>(action)) return onAppear(state, deps);
    if (const auto* response = std::get_if<Feature::AccountResponse>(&action)) accountResponse(state, *response);
    if (std::holds_alternative<Feature::RevealInputSubmitted>(action)) return revealInputSubmitted(state);
    if (std::holds_alternative<Feature::SyncTapped>(action)) return syncTapped(state, deps);
    if (const auto* response = std::get_if<Feature::InboxResponse>(&action)) inboxResponse(state, *response);
    if (const auto* tapped = std::get_if<Feature::InboxItemTapped>(&action)) return inboxItemTapped(state, tapped->token);
    return Effect<Action>::none();
}

}  // namespace

Effect<Action> DashboardFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps).binding().then(core);
}

std::ostream& operator<<(std::ostream& os, const DashboardFeature::State& state) {
    return FieldPrinter(os, "DashboardFeature.State")
        .field("username", state.username)
        .field("credits", state.credits)
        .field("freeCredits", state.freeCredits)
        .field("remoteNotes", state.remoteNotes)
        .field("isLoadingAccount", state.isLoadingAccount)
        .field("showingRevealInput", state.showingRevealInput)
        .field("revealInput", state.revealInput)
        .field("inboxItems", state.inboxItems)
        .field("isSyncingInbox", state.isSyncingInbox)
        .end();
}

std::ostream& operator<<(std::ostream& os, const DashboardFeature::OnAppear&) { return os << "onAppear"; }
std::ostream& operator<<(std::ostream& os, const DashboardFeature::AccountResponse& action) {
    return FieldPrinter(os, "accountResponse").field("result", action.result).end();
}
std::ostream& operator<<(std::ostream& os, const DashboardFeature::RevealInputSubmitted&) {
    return os << "revealInputSubmitted";
}
std::ostream& operator<<(std::ostream& os, const DashboardFeature::NavigateToReveal& action) {
    return FieldPrinter(os, "navigateToReveal").field("token", action.token).end();
}
std::ostream& operator<<(std::ostream& os, const DashboardFeature::SyncTapped&) { return os << "syncTapped"; }
std::ostream& operator<<(std::ostream& os, const DashboardFeature::InboxResponse& action) {
    return FieldPrinter(os, "inboxResponse").field("result", action.result).end();
}
std::ostream& operator<<(std::ostream& os, const DashboardFeature::InboxItemTapped& action) {
    return FieldPrinter(os, "inboxItemTapped").field("token", action.token).end();
}

}  // namespace tess
