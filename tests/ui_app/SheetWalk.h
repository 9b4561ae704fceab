#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/SheetDialog.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamsTabView.h"

// Every sheet of the signed-in screen and the faces each shows, for the tables that walk them all.
namespace tess::testing::sheet_walk {

using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Sheet = MainTabView::Sheet;

inline const std::string kStreamToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
inline const std::string kNoteToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

struct SheetCase {
    const char* name;
    std::optional<Sheet> sheet;  // none: the share dialog
    std::function<void(MainTabScreen&)> open;
    const char* title;           // of the bar button
    Action buttonAction;
    Action swipeAction;
    std::function<bool(const State&)> shown;
};

inline std::vector<SheetCase> sheetCases() {
    return {
        {"share", std::nullopt,
         [](MainTabScreen& s) { s.send(Binding::set(&State::shareURL, std::string("https://tessarin.net/note/x"))); },
         "Cancel", Feature::DismissShareSheet{}, Feature::DismissShareSheet{},
         [](const State& s) { return s.shareURL.has_value(); }},
        {"reveal", Sheet::reveal, [](MainTabScreen& s) { s.send(Feature::OpenDeepLink{kNoteToken}); }, "Done",
         Feature::DismissDeepLink{}, Feature::DismissDeepLink{},
         [](const State& s) { return s.deepLinkToken.has_value(); }},
        {"compose", Sheet::compose, [](MainTabScreen& s) { s.send(Feature::OpenCompose{}); }, "Cancel",
         Feature::NoteCompose{NoteComposeFeature::Dismiss{}}, Binding::set(&State::showingCompose, false),
         [](const State& s) { return s.showingCompose; }},
        {"payments", Sheet::payments, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::BuyCredits{}}); },
         "Close", Feature::Payments{PaymentsFeature::Dismiss{}}, Binding::set(&State::showingPayments, false),
         [](const State& s) { return s.showingPayments; }},
        {"team-manage", Sheet::teamManage,
         [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}}); }, "Done",
         Feature::DismissTeamManage{}, Feature::DismissTeamManage{},
         [](const State& s) { return s.teamManage.has_value(); }},
        {"create-team", Sheet::createTeam,
         [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::CreateTeamTapped{}}); }, "Cancel",
         Feature::DismissCreateTeam{}, Feature::DismissCreateTeam{},
         [](const State& s) { return s.createTeam.has_value(); }},
        {"history", Sheet::history, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::HistoryTapped{}}); },
         "Done", Feature::DismissHistory{}, Binding::set(&State::showingHistory, false),
         [](const State& s) { return s.showingHistory; }},
        {"help", Sheet::help, [](MainTabScreen& s) { s.send(Feature::Settings{SettingsFeature::HelpTapped{}}); }, "Done",
         Feature::DismissHelp{}, Binding::set(&State::showingHelp, false),
         [](const State& s) { return s.showingHelp; }},
        {"accept-invite", Sheet::acceptInvite, [](MainTabScreen& s) { s.send(Feature::OpenTeamInvite{"inv-1"}); },
         "Decline", Feature::DismissAcceptInvite{}, Feature::DismissAcceptInvite{},
         [](const State& s) { return s.acceptInvite.has_value(); }},
    };
}


// One face of an open sheet: what brings the sheet to it.
struct SheetFace {
    std::string name;
    std::function<void(MainTabScreen&, QDialog&)> show;
};

using ComposeSender = std::function<void(MainTabScreen&, QDialog&, NoteComposeFeature::Action)>;

inline std::vector<SheetFace> composeFaces(ComposeSender send) {
    using Compose = NoteComposeFeature;
    using C = Compose::State;
    return {
        {"form",
         [send](MainTabScreen& s, QDialog& d) {
             send(s, d, Compose::Binding::set(&C::title, std::string("Door codes")));
             send(s, d, Compose::Binding::set(&C::password, std::string("hunter2")));
             send(s, d, Compose::Binding::set(&C::errorMessage,
                                              std::optional<std::string>("Not enough credits. Buy more to continue.")));
         }},
        {"created",
         [send](MainTabScreen& s, QDialog& d) {
             send(s, d, Compose::Binding::set(&C::errorMessage, std::optional<std::string>()));
             send(s, d, Compose::Binding::set(&C::createdNote, std::optional<PendingNote>(PendingNote{
                                                                   kNoteToken.substr(0, 32), kNoteToken.substr(32)})));
         }},
    };
}

inline std::vector<SheetFace> revealFaces() {
    using Reveal = NoteRevealFeature;
    using R = Reveal::State;
    const auto send = [](QDialog& d, Reveal::Action action) {
        auto* content = qobject_cast<RevealSheetContent*>(static_cast<SheetDialog&>(d).content());
        ASSERT_NE(content, nullptr);
        content->store().send(std::move(action));
    };
    NoteRevealResponse revealed;
    revealed.title = "Door codes for the north-western warehouse";
    revealed.content = std::string(40, 'x') + " The back door takes 4471, the loading bay 9032; change both on Friday.";
    revealed.viewCount = 2;
    revealed.maxViews = 5;
    return {
        {"summary",
         [](MainTabScreen&, QDialog& d) {
             // The metadata asked for on opening land first, so that they replace no face set later.
             auto* content = qobject_cast<RevealSheetContent*>(static_cast<SheetDialog&>(d).content());
             ASSERT_NE(content, nullptr);
             ASSERT_TRUE(waitUntil([&] { return content->store().state().meta.has_value(); }));
         }},
        {"password",
         [send](MainTabScreen&, QDialog& d) {
             send(d, Reveal::Binding::set(&R::meta, std::optional<NoteMetaResponse>(NoteMetaResponse{
                                                        std::string("Door codes for the north-western warehouse, its "
                                                                    "loading bay and the roof"),
                                                        5, 1, true})));
             send(d, Reveal::Binding::set(&R::password, std::string("hunter2")));
             send(d, Reveal::Binding::set(&R::errorMessage,
                                          std::optional<std::string>("Wrong password. Check it and try again.")));
         }},
        {"loading", [send](MainTabScreen&, QDialog& d) { send(d, Reveal::Binding::set(&R::isLoadingMeta, true)); }},
        {"revealed",
         [send, revealed](MainTabScreen&, QDialog& d) {
             send(d, Reveal::Binding::set(&R::isLoadingMeta, false));
             send(d, Reveal::Binding::set(&R::errorMessage, std::optional<std::string>()));
             send(d, Reveal::Binding::set(&R::revealed, std::optional<NoteRevealResponse>(revealed)));
         }},
        {"error",
         [send](MainTabScreen&, QDialog& d) {
             send(d, Reveal::Binding::set(&R::revealed, std::optional<NoteRevealResponse>()));
             send(d, Reveal::Binding::set(&R::meta, std::optional<NoteMetaResponse>()));
             send(d, Reveal::Binding::set(&R::errorMessage, std::optional<std::string>(
                                                                "This note was not found. It may have expired or been "
                                                                "destroyed after its last view.")));
         }},
    };
}

inline std::vector<SheetFace> paymentsFaces() {
    using P = PaymentsFeature;
    const AppProduct pack50{"net.tessarin.credits.50", "50 Credits", "$4.99", 50, std::nullopt};
    const AppProduct pack200{"net.tessarin.credits.200", "200 Credits", "$14.99", 200, std::nullopt};
    const AppProduct pack1000{"net.tessarin.credits.1000", "1000 Credits", "$49.99", 1000, std::nullopt};
    const AppProduct pro{"net.tessarin.pro", "Tess Pro", "$9.99", std::nullopt, SubscriptionTier::pro};
    const AppProduct unlimited{"net.tessarin.unlimited", "Tess Unlimited", "$29.99", std::nullopt,
                               SubscriptionTier::unlimited};
    const auto step = [](const std::function<void(P::State&)>& shape) {
        return [shape](MainTabScreen& s, QDialog&) {
            P::State state(15);
            shape(state);
            s.send(Binding::set(&State::payments, state));
        };
    };
    return {
        {"type-selection", step([](P::State&) {})},
        {"bundles-loading", step([](P::State& p) {
             p.step = P::Bundles{};
             p.isLoading = true;
         })},
        {"bundles", step([=](P::State& p) {
             p.step = P::Bundles{};
             p.creditProducts = {pack50, pack200, pack1000};
         })},
        {"bundles-error", step([=](P::State& p) {
             p.step = P::Bundles{};
             p.creditProducts = {pack50, pack200, pack1000};
             p.errorMessage = "The purchase could not be completed. Try again later.";
         })},
        {"tiers", step([=](P::State& p) {
             p.step = P::TierSelection{};
             p.subProducts = {pro, unlimited};
         })},
        {"purchasing", step([](P::State& p) { p.step = P::Purchasing{}; })},
        {"confirmed", step([](P::State& p) { p.step = P::Confirmed{200, 215}; })},
        {"subscribed", step([](P::State& p) { p.step = P::SubscriptionConfirmed{SubscriptionTier::unlimited}; })},
    };
}

inline std::vector<SheetFace> teamManageFaces() {
    using T = TeamFeature;
    const auto send = [](MainTabScreen& s, T::Action action) { s.send(Feature::TeamManage{std::move(action)}); };
    const std::vector<TeamMember> members = {
        {1, "olga", TeamRole::owner, "2025-01-02 03:04:05"},
        {2, "ada-lovelace-of-the-analytical-engine", TeamRole::admin, "2025-01-02 03:04:05"},
        {3, "ben", TeamRole::member, "2025-01-02 03:04:05"},
    };
    const std::vector<TeamInvite> invites = {
        {9, "new.colleague.from.the.night.shift@example.com", TeamRole::admin, "2025-02-03 04:05:06"},
        {10, "ben@example.com", TeamRole::member, "2025-02-03 04:05:06"},
    };
    return {
        {"members",
         [send, members, invites](MainTabScreen& s, QDialog&) {
             // The member list asked for on opening lands first, so that it replaces no face set here.
             ASSERT_TRUE(waitUntil([&] { return s.state().teamManage && !s.state().teamManage->isLoading; }));
             send(s, T::Binding::set(&T::State::members, members));
             send(s, T::Binding::set(&T::State::pendingInvites, invites));
             send(s, T::Binding::set(&T::State::inviteEmail, std::string("someone@example.com")));
         }},
        {"loading", [send](MainTabScreen& s, QDialog&) { send(s, T::Binding::set(&T::State::isLoading, true)); }},
    };
}

inline std::vector<SheetFace> createTeamFaces() {
    using T = CreateTeamFeature;
    const auto send = [](MainTabScreen& s, T::Action action) { s.send(Feature::CreateTeam{std::move(action)}); };
    return {
        {"empty", [](MainTabScreen&, QDialog&) {}},
        {"filled",
         [send](MainTabScreen& s, QDialog&) {
             send(s, T::Binding::set(&T::State::name, std::string("The night shift of the north-western region")));
             send(s, T::Binding::set(&T::State::slug, std::string("night-shift-north-west")));
         }},
        {"creating", [send](MainTabScreen& s, QDialog&) { send(s, T::Binding::set(&T::State::isCreating, true)); }},
    };
}

inline std::vector<SheetFace> historyFaces() {
    using H = NoteHistoryFeature;
    const auto loaded = [](Result<std::vector<LocalNote>, std::string> result) {
        return [result](MainTabScreen& s, QDialog&) {
            // The load asked for on opening lands first, so that it replaces no face set here.
            ASSERT_TRUE(waitUntil([&] { return s.state().noteHistory.isLoaded; }));
            s.send(Feature::NoteHistory{H::Loaded{result}});
        };
    };
    std::vector<LocalNote> notes;
    for (const char* title : {"Door codes for the north-western warehouse", "", "Groceries"}) {
        notes.push_back(LocalNote{kNoteToken.substr(0, 32), kNoteToken.substr(32),
                                  *title ? std::optional<std::string>(title) : std::nullopt, 5,
                                  "2099-01-01 00:00:00", 1765400000.0});
    }
    return {
        {"empty", loaded(Result<std::vector<LocalNote>, std::string>::success({}))},
        {"list", loaded(Result<std::vector<LocalNote>, std::string>::success(notes))},
        {"error", loaded(Result<std::vector<LocalNote>, std::string>::failure(
                      "tessarin_history.json: not a list of notes"))},
    };
}

inline std::vector<SheetFace> newStreamFaces() {
    using C = StreamCreateFeature;
    const auto send = [](MainTabScreen& s, C::Action action) {
        s.send(Feature::StreamsTab{StreamsTabFeature::StreamCreate{std::move(action)}});
    };
    return {
        {"form",
         [send](MainTabScreen& s, QDialog&) {
             send(s, C::Binding::set(&C::State::title, std::string("Deploys of the night shift")));
             send(s, C::Binding::set(&C::State::errorMessage,
                                     std::optional<std::string>("Not enough credits. Buy more to continue.")));
         }},
        {"created",
         [send](MainTabScreen& s, QDialog&) {
             send(s, C::Binding::set(&C::State::errorMessage, std::optional<std::string>()));
             send(s, C::Binding::set(&C::State::createdStream, std::optional<PendingStream>(PendingStream{
                                                                   kStreamToken.substr(0, 32), kStreamToken.substr(32)})));
         }},
    };
}

inline const SheetFace kOnlyFace{"shown", [](MainTabScreen&, QDialog&) {}};

// Opens each sheet on a screen of its own and brings it to each of its faces in turn; `visit` sees
// the open sheet at each, named "<sheet>-<face>".
using SheetVisit = std::function<void(MainTabScreen&, QDialog&, const std::string& sheet, const std::string& face)>;

inline void walkEverySheetFace(const SheetVisit& visit) {
    struct Opened {
        std::string name;
        std::function<QDialog*(MainTabScreen&)> open;
        std::vector<SheetFace> faces;
    };
    const ComposeSender toMainCompose = [](MainTabScreen& s, QDialog&, NoteComposeFeature::Action action) {
        s.send(Feature::NoteCompose{std::move(action)});
    };
    const ComposeSender toDashboardCompose = [](MainTabScreen&, QDialog& d, NoteComposeFeature::Action action) {
        auto* content = qobject_cast<ComposeSheetContent*>(static_cast<SheetDialog&>(d).content());
        ASSERT_NE(content, nullptr);
        content->store().send(std::move(action));
    };
    const std::map<std::string, std::vector<SheetFace>> faces = {
        {"reveal", revealFaces()},           {"compose", composeFaces(toMainCompose)},
        {"payments", paymentsFaces()},       {"team-manage", teamManageFaces()},
        {"create-team", createTeamFaces()},  {"history", historyFaces()},
    };
    std::vector<Opened> sheets;
    for (const SheetCase& c : sheetCases()) {
        if (!c.sheet) continue;  // the share dialog is a small dialog, not a sheet
        const auto own = faces.find(c.name);
        sheets.push_back({c.name,
                          [c](MainTabScreen& s) -> QDialog* {
                              c.open(s);
                              return s.view->sheet(*c.sheet);
                          },
                          own != faces.end() ? own->second : std::vector<SheetFace>{kOnlyFace}});
    }
    sheets.push_back({"dashboard-compose",
                      [](MainTabScreen& s) -> QDialog* {
                          s.view->dashboard()->newNoteCard()->tap();
                          return s.view->dashboard()->composeSheet();
                      },
                      composeFaces(toDashboardCompose)});
    sheets.push_back({"scanner",
                      [](MainTabScreen& s) -> QDialog* {
                          s.view->dashboard()->qrButton()->tap();
                          return s.view->dashboard()->scannerSheet();
                      },
                      {kOnlyFace}});
    sheets.push_back({"note-qr",
                      [](MainTabScreen& s) -> QDialog* {
                          using Compose = NoteComposeFeature;
                          s.send(Feature::OpenCompose{});
                          s.send(Feature::NoteCompose{Compose::Binding::set(
                              &Compose::State::createdNote,
                              std::optional<PendingNote>(PendingNote{kNoteToken.substr(0, 32), kNoteToken.substr(32)}))});
                          s.send(Feature::NoteCompose{Compose::Binding::set(&Compose::State::showingQR, true)});
                          QApplication::processEvents();
                          auto* compose = qobject_cast<NoteComposeView*>(s.view->sheet(Sheet::compose)->content());
                          return compose ? compose->qrSheet() : nullptr;
                      },
                      {kOnlyFace}});
    sheets.push_back({"new-stream",
                      [](MainTabScreen& s) -> QDialog* {
                          s.send(Feature::StreamsTab{StreamsTabFeature::CreateTapped{}});
                          return s.view->streamsTab()->createSheet();
                      },
                      newStreamFaces()});
    sheets.push_back({"stream",
                      [](MainTabScreen& s) -> QDialog* {
                          using Tabs = StreamsTabFeature;
                          // A stream of a well-formed token: its message bar shows.
                          s.send(Feature::StreamsTab{Tabs::Binding::set(
                              &Tabs::State::watchState, StreamWatchFeature::State(std::string(64, 'a'), "Deploys"))});
                          s.send(Feature::StreamsTab{Tabs::Binding::set(&Tabs::State::showingWatch, true)});
                          return s.view->streamsTab()->watchSheet();
                      },
                      {kOnlyFace}});
    for (const Opened& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        QPointer<QDialog> dialog = sheet.open(screen);
        QApplication::processEvents();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        for (const SheetFace& face : sheet.faces) {
            SCOPED_TRACE(face.name);
            face.show(screen, *dialog);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_FALSE(dialog.isNull());
            visit(screen, *dialog, sheet.name, face.name);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_FALSE(dialog.isNull());
        }
    }
}

}  // namespace tess::testing::sheet_walk
