#include "core/app/MainTabFeature.h"

#include <ostream>
#include <string_view>
#include <utility>

#include "core/platform/AppGroupDefaults.h"
#include "core/platform/AppStorePage.h"
#include "core/platform/WidgetCenter.h"
#include "core/store/ChildActionOf.h"
#include "core/store/Compose.h"
#include "core/store/FieldPrinter.h"
#include "core/store/ResetChild.h"
#include "core/store/UniqueStamp.h"

namespace tess {
namespace {

using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;

// Writes go through the suite's serial queue in the order taken here, so an older count never
// overwrites a newer one; the widget is asked to reload even when the suite could not be written.
Effect<Action> widgetWrite(std::int64_t credits, const State& state, const Dependencies& deps) {
    return Effect<Action>::run([defaults = deps.get<AppGroupDefaults>(), widgets = deps.get<WidgetCenter>(), credits,
                                username = state.settings.username,
                                order = nextUniqueStamp()](Send<Action>, std::stop_token) {
        defaults.write(credits, username, order);
        widgets.reloadAllTimelines();
    });
}

Effect<Action> reloadAccount(State& state) {
    state.dashboard.isLoadingAccount = false;
    return Effect<Action>::send(Feature::Dashboard{DashboardFeature::OnAppear{}});
}

Effect<Action> accountReceived(State& state, const AccountResponse& account, const Dependencies& deps) {
    SettingsFeature::State& settings = state.settings;
    settings.credits = account.credits;
    settings.freeCredits = account.freeCredits;
    settings.apiKey = account.apiKey;
    settings.subscription = account.subscription;
    state.vault.subscription = account.subscription;
    state.vault.credits = account.credits;
    settings.teamId.reset();
    settings.teamRole.reset();
    settings.teamName.reset();
    if (account.team) {
        settings.teamId = account.team->id;
        settings.teamRole = account.team->role;
        settings.teamName = account.team->name;
    }
    return widgetWrite(account.totalCredits(), state, deps);
}

// The sheet closes and the composer and history start over; whatever they still run ends, except
// that a note the service accepted is still saved by the composer's own work.
Effect<Action> composerDismissed(State& state) {
    state.showingCompose = false;
    return Effect<Action>::merge(resetChild<Action>(state.noteCompose, &Feature::NoteCompose::action),
                                 resetChild<Action>(state.noteHistory, &Feature::NoteHistory::action),
                                 reloadAccount(state));
}

Effect<Action> creditsRefreshed(State& state, std::int64_t total, const Dependencies& deps) {
    state.dashboard.credits = total;
    state.settings.credits = total;
    state.vault.credits = total;
    state.payments.currentCredits = total;
    return widgetWrite(total, state, deps);
}

// Without a store there is no page: nothing is handed to the desktop.
Effect<Action> openSubscriptionPage(const Dependencies& deps) {
    auto url = deps.get<AppStorePage>().subscriptionsURL();
    if (!url) return Effect<Action>::none();
    return Effect<Action>::send(Feature::LinkOpening{LinkOpeningFeature::Open{std::move(*url)}});
}

void viewTeam(State& state) {
    const SettingsFeature::State& settings = state.settings;
    if (!settings.teamId || !settings.teamName || !settings.teamRole) return;
    state.teamManage = TeamFeature::State(*settings.teamId, *settings.teamName, *settings.teamRole);
}

Effect<Action> dashboard(State& state, const DashboardFeature::Action& action, const Dependencies& deps) {
    if (const auto* response = std::get_if<DashboardFeature::AccountResponse>(&action)) {
        if (response->result.ok()) return accountReceived(state, response->result.value(), deps);
    } else if (const auto* reveal = std::get_if<DashboardFeature::NavigateToReveal>(&action)) {
        state.deepLinkToken = reveal->token;
    }
    return Effect<Action>::none();
}

Effect<Action> settings(State& state, const SettingsFeature::Action& action, const Dependencies& deps) {
    if (std::holds_alternative<SettingsFeature::BuyCredits>(action)) {
        PaymentsFeature::open(state.payments, state.dashboard.credits, state.dashboard.freeCredits);
        state.showingPayments = true;
    } else if (std::holds_alternative<SettingsFeature::ManageSubscription>(action)) {
        return openSubscriptionPage(deps);
    } else if (std::holds_alternative<SettingsFeature::ViewTeamTapped>(action)) {
        viewTeam(state);
    } else if (std::holds_alternative<SettingsFeature::CreateTeamTapped>(action)) {
        state.createTeam = CreateTeamFeature::State{};
    } else if (std::holds_alternative<SettingsFeature::HelpTapped>(action)) {
        state.showingHelp = true;
    } else if (std::holds_alternative<SettingsFeature::HistoryTapped>(action)) {
        state.showingHistory = true;
    }
    return Effect<Action>::none();
}

Effect<Action> payments(State& state, const PaymentsFeature::Action& action, const Dependencies& deps) {
    if (const auto* refreshed = std::get_if<PaymentsFeature::CreditsRefreshed>(&action)) {
        return creditsRefreshed(state, refreshed->newTotal, deps);
    }
    if (std::holds_alternative<PaymentsFeature::SubscriptionRefreshed>(action)) return reloadAccount(state);
    if (std::holds_alternative<PaymentsFeature::Dismiss>(action)) state.showingPayments = false;
    return Effect<Action>::none();
}

Effect<Action> teams(State& state, const Action& action) {
    if (childActionOf<TeamFeature::Dismiss, Feature::TeamManage>(action)) {
        state.teamManage.reset();
    } else if (const auto* created = childActionOf<CreateTeamFeature::TeamCreated, Feature::CreateTeam>(action)) {
        state.createTeam.reset();
        state.settings.teamId = created->team.id;
        state.settings.teamName = created->team.name;
        state.settings.teamRole = TeamRole::owner;
    } else if (childActionOf<CreateTeamFeature::Dismiss, Feature::CreateTeam>(action)) {
        state.createTeam.reset();
    } else if (childActionOf<AcceptInviteFeature::Accepted, Feature::AcceptInvite>(action)) {
        state.acceptInvite.reset();
        return reloadAccount(state);
    } else if (childActionOf<AcceptInviteFeature::Dismiss, Feature::AcceptInvite>(action)) {
        state.acceptInvite.reset();
    }
    return Effect<Action>::none();
}

Effect<Action> notes(State& state, const Action& action) {
    if (childActionOf<NoteComposeFeature::Dismiss, Feature::NoteCompose>(action)) return composerDismissed(state);
    if (const auto* share = childActionOf<NoteComposeFeature::ShareNote, Feature::NoteCompose>(action)) {
        state.shareURL = share->note.shareURL();
    } else if (const auto* open = childActionOf<NoteHistoryFeature::OpenNote, Feature::NoteHistory>(action)) {
        state.shareURL = open->note.shareURL();
    } else if (const auto* reveal = childActionOf<NoteHistoryFeature::RevealNote, Feature::NoteHistory>(action)) {
        state.deepLinkToken = reveal->note.fullToken();
    }
    return Effect<Action>::none();
}

// Requests from the root and from the main tab screen.
Effect<Action> requests(State& state, const Action& action) {
    if (const auto* stream = std::get_if<Feature::OpenStreamDeepLink>(&action)) {
        state.selectedTab = State::Tab::streams;
        return Effect<Action>::send(Feature::StreamsTab{StreamsTabFeature::OpenDeepLink{stream->token}});
    }
    if (const auto* note = std::get_if<Feature::OpenDeepLink>(&action)) {
        state.deepLinkToken = note->token;
    } else if (const auto* invite = std::get_if<Feature::OpenTeamInvite>(&action)) {
        state.acceptInvite = AcceptInviteFeature::State(invite->token);  // a fresh child: the old request ends
    } else if (std::holds_alternative<Feature::OpenCompose>(action)) {
        state.showingCompose = true;
    } else if (std::holds_alternative<Feature::DismissDeepLink>(action)) {
        state.deepLinkToken.reset();
    } else if (std::holds_alternative<Feature::DismissShareSheet>(action)) {
        state.shareURL.reset();
    } else if (std::holds_alternative<Feature::DismissTeamManage>(action)) {
        state.teamManage.reset();
    } else if (std::holds_alternative<Feature::DismissCreateTeam>(action)) {
        state.createTeam.reset();
    } else if (std::holds_alternative<Feature::DismissAcceptInvite>(action)) {
        state.acceptInvite.reset();
    } else if (std::holds_alternative<Feature::DismissHelp>(action)) {
        state.showingHelp = false;
    } else if (std::holds_alternative<Feature::DismissHistory>(action)) {
        state.showingHistory = false;
    }
    return Effect<Action>::none();
}

Effect<Action> core(State& state, const Action& action, const Dependencies& deps) {
    if (const auto* a = std::get_if<Feature::Dashboard>(&action)) return dashboard(state, a->action, deps);
    if (const auto* a = std::get_if<Feature::Settings>(&action)) return settings(state, a->action, deps);
    if (const auto* a = std::get_if<Feature::Payments>(&action)) return payments(state, a->action, deps);
    if (std::holds_alternative<Feature::NoteCompose>(action) || std::holds_alternative<Feature::NoteHistory>(action)) {
        return notes(state, action);
    }
    if (std::holds_alternative<Feature::TeamManage>(action) || std::holds_alternative<Feature::CreateTeam>(action) ||
        std::holds_alternative<Feature::AcceptInvite>(action)) {
        return teams(state, action);
    }
    return requests(state, action);
}

template <class Wrapper>
std::ostream& printCase(std::ostream& os, std::string_view name, const Wrapper& wrapper) {
    os << name << '(';
    printValue(os, wrapper.action);
    return os << ')';
}

}  // namespace

MainTabFeature::State::State(const std::string& username) : dashboard(username) { settings.username = username; }

Effect<Action> MainTabFeature::reduce(State& state, const Action& action, const Dependencies& deps) {
    return Compose(state, action, deps)
        .binding()
        .scope(&State::dashboard, &Dashboard::action, DashboardFeature::reduce)
        .scope(&State::noteCompose, &NoteCompose::action, NoteComposeFeature::reduce)
        .scope(&State::noteHistory, &NoteHistory::action, NoteHistoryFeature::reduce)
        .scope(&State::streamsTab, &StreamsTab::action, StreamsTabFeature::reduce)
        .scope(&State::settings, &Settings::action, SettingsFeature::reduce)
        .scope(&State::payments, &Payments::action, PaymentsFeature::reduce)
        .scope(&State::vault, &Vault::action, VaultFeature::reduce)
        .ifLet(&State::teamManage, &TeamManage::action, TeamFeature::reduce)
        .ifLet(&State::createTeam, &CreateTeam::action, CreateTeamFeature::reduce)
        .ifLet(&State::acceptInvite, &AcceptInvite::action, AcceptInviteFeature::reduce)
        .scope(&State::linkOpening, &LinkOpening::action, LinkOpeningFeature::reduce)
        .then(core);
}

std::ostream& operator<<(std::ostream& os, MainTabFeature::State::Tab tab) {
    switch (tab) {
        case MainTabFeature::State::Tab::notes: return os << "notes";
        case MainTabFeature::State::Tab::chat: return os << "chat";
        case MainTabFeature::State::Tab::streams: return os << "streams";
        case MainTabFeature::State::Tab::vault: return os << "vault";
        case MainTabFeature::State::Tab::settings: return os << "settings";
    }
    return os;
}

std::ostream& operator<<(std::ostream& os, const MainTabFeature::State& s) {
    return FieldPrinter(os, "MainTabFeature.State")
        .field("selectedTab", s.selectedTab)
        .field("dashboard", s.dashboard)
        .field("noteCompose", s.noteCompose)
        .field("noteHistory", s.noteHistory)
        .field("streamsTab", s.streamsTab)
        .field("settings", s.settings)
        .field("payments", s.payments)
        .field("vault", s.vault)
        .field("showingCompose", s.showingCompose)
        .field("showingPayments", s.showingPayments)
        .field("shareURL", s.shareURL)
        .field("deepLinkToken", s.deepLinkToken)
        .field("teamManage", s.teamManage)
        .field("createTeam", s.createTeam)
        .field("acceptInvite", s.acceptInvite)
        .field("showingHelp", s.showingHelp)
        .field("showingHistory", s.showingHistory)
        .field("linkOpening", s.linkOpening)
        .end();
}

std::ostream& operator<<(std::ostream& os, const MainTabFeature::Dashboard& a) { return printCase(os, "dashboard", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::NoteCompose& a) { return printCase(os, "noteCompose", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::NoteHistory& a) { return printCase(os, "noteHistory", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::StreamsTab& a) { return printCase(os, "streamsTab", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Settings& a) { return printCase(os, "settings", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Payments& a) { return printCase(os, "payments", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Vault& a) { return printCase(os, "vault", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::TeamManage& a) { return printCase(os, "teamManage", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::CreateTeam& a) { return printCase(os, "createTeam", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::AcceptInvite& a) { return printCase(os, "acceptInvite", a); }
std::ostream& operator<<(std::ostream& os, const MainTabFeature::LinkOpening& a) {
    return printCase(os, "linkOpening", a);
}

std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenStreamDeepLink& a) {
    return os << "openStreamDeepLink(" << a.token << ')';
}
std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenDeepLink& a) {
    return os << "openDeepLink(" << a.token << ')';
}
std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenTeamInvite& a) {
    return os << "openTeamInvite(" << a.token << ')';
}

}  // namespace tess
