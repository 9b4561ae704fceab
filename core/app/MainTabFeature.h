#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "core/app/DashboardFeature.h"
#include "core/app/LinkOpeningFeature.h"
#include "core/notes/NoteComposeFeature.h"
#include "core/notes/NoteHistoryFeature.h"
#include "core/payments/PaymentsFeature.h"
#include "core/settings/SettingsFeature.h"
#include "core/store/BindingAction.h"
#include "core/store/Dependencies.h"
#include "core/store/Effect.h"
#include "core/store/OptionalChild.h"
#include "core/streams/StreamsTabFeature.h"
#include "core/teams/AcceptInviteFeature.h"
#include "core/teams/CreateTeamFeature.h"
#include "core/teams/TeamFeature.h"
#include "core/vault/VaultFeature.h"

namespace tess {

// The signed-in container: runs every feature a signed-in user reaches and carries their reports
// from one to another (account data and credit counts, sheets, reloads, the streams tab). Also
// writes the widget's credit count and user name, and opens the subscription page (saying so when
// no program could take it).
struct MainTabFeature {
    struct State {
        enum class Tab { notes, chat, streams, vault, settings };

        Tab selectedTab = Tab::notes;
        DashboardFeature::State dashboard;
        NoteComposeFeature::State noteCompose;
        NoteHistoryFeature::State noteHistory;
        StreamsTabFeature::State streamsTab;
        SettingsFeature::State settings;
        PaymentsFeature::State payments{0};
        VaultFeature::State vault;
        bool showingCompose = false;
        bool showingPayments = false;
        std::optional<std::string> shareURL;
        std::optional<std::string> deepLinkToken;  // a note's full token shown in the reveal sheet
        OptionalChild<TeamFeature::State> teamManage;
        OptionalChild<CreateTeamFeature::State> createTeam;
        OptionalChild<AcceptInviteFeature::State> acceptInvite;
        bool showingHelp = false;
        bool showingHistory = false;
        LinkOpeningFeature::State linkOpening;

        explicit State(const std::string& username);

        bool operator==(const State&) const = default;
    };

    using Binding = BindingAction<State>;
    struct Dashboard {
        DashboardFeature::Action action;
        bool operator==(const Dashboard&) const = default;
    };
    struct NoteCompose {
        NoteComposeFeature::Action action;
        bool operator==(const NoteCompose&) const = default;
    };
    struct NoteHistory {
        NoteHistoryFeature::Action action;
        bool operator==(const NoteHistory&) const = default;
    };
    struct StreamsTab {
        StreamsTabFeature::Action action;
        bool operator==(const StreamsTab&) const = default;
    };
    struct OpenStreamDeepLink {
        std::string token;
        bool operator==(const OpenStreamDeepLink&) const = default;
    };
    struct Settings {
        SettingsFeature::Action action;
        bool operator==(const Settings&) const = default;
    };
    struct Payments {
        PaymentsFeature::Action action;
        bool operator==(const Payments&) const = default;
    };
    struct Vault {
        VaultFeature::Action action;
        bool operator==(const Vault&) const = default;
    };
    struct TeamManage {
        TeamFeature::Action action;
        bool operator==(const TeamManage&) const = default;
    };
    struct CreateTeam {
        CreateTeamFeature::Action action;
        bool operator==(const CreateTeam&) const = default;
    };
    struct AcceptInvite {
        AcceptInviteFeature::Action action;
        bool operator==(const AcceptInvite&) const = default;
    };
    struct LinkOpening {
        LinkOpeningFeature::Action action;
        bool operator==(const LinkOpening&) const = default;
    };
    struct OpenDeepLink {
        std::string token;
        bool operator==(const OpenDeepLink&) const = default;
    };
    struct OpenTeamInvite {
        std::string token;
        bool operator==(const OpenTeamInvite&) const = default;
    };
    struct OpenCompose {
        bool operator==(const OpenCompose&) const = default;
    };
    struct DismissDeepLink {
        bool operator==(const DismissDeepLink&) const = default;
    };
    struct DismissShareSheet {
        bool operator==(const DismissShareSheet&) const = default;
    };
    struct DismissTeamManage {
        bool operator==(const DismissTeamManage&) const = default;
    };
    struct DismissCreateTeam {
        bool operator==(const DismissCreateTeam&) const = default;
    };
    struct DismissAcceptInvite {
        bool operator==(const DismissAcceptInvite&) const = default;
    };
    struct DismissHelp {
        bool operator==(const DismissHelp&) const = default;
    };
    struct DismissHistory {
        bool operator==(const DismissHistory&) const = default;
    };

    using Action = std::variant<Binding, Dashboard, NoteCompose, NoteHistory, StreamsTab, OpenStreamDeepLink, Settings,
                                Payments, Vault, TeamManage, CreateTeam, AcceptInvite, LinkOpening, OpenDeepLink,
                                OpenTeamInvite, OpenCompose, DismissDeepLink, DismissShareSheet, DismissTeamManage,
                                DismissCreateTeam, DismissAcceptInvite, DismissHelp, DismissHistory>;

    static Effect<Action> reduce(State& state, const Action& action, const Dependencies& deps);
};

std::ostream& operator<<(std::ostream& os, MainTabFeature::State::Tab tab);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::State& state);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Dashboard& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::NoteCompose& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::NoteHistory& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::StreamsTab& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenStreamDeepLink& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Settings& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Payments& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::Vault& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::TeamManage& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::CreateTeam& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::AcceptInvite& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::LinkOpening& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenDeepLink& action);
std::ostream& operator<<(std::ostream& os, const MainTabFeature::OpenTeamInvite& action);

}  // namespace tess
