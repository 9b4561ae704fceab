#include "ui/app/MainTabView.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/BuildConfig.h"
#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_design/ControlReach.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/ChatTabView.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/DashboardView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace main_tab_view_test {

using testing::MainTabScreen;
using testing::waitUntil;
using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Tab = State::Tab;
using Sheet = MainTabView::Sheet;

const std::string kStreamToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kNoteToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

bool contains(const std::vector<Action>& actions, const Action& wanted) {
    return std::find(actions.begin(), actions.end(), wanted) != actions.end();
}

int countOf(const std::vector<Action>& actions, const Action& wanted) {
    return static_cast<int>(std::count(actions.begin(), actions.end(), wanted));
}

const Action kDashboardAppear = Feature::Dashboard{DashboardFeature::OnAppear{}};
const Action kCreateStream = Feature::StreamsTab{StreamsTabFeature::CreateTapped{}};

QString sharedText(const ShareDialog& dialog) { return dialog.sharedTextView()->toPlainText(); }

void png(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    testing::savePng(widget, name);
}

TEST(MainTabView, TabsInOrderWithTheirFacesAndTheDarkLook) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    EXPECT_EQ(InterfaceStyleSource::styleFor(&view), InterfaceStyle::dark);
    const struct {
        Tab tab;
        const char* title;
        const char* symbol;
        const char* face;
    } tabs[] = {
        {Tab::notes, "Notes", "house", "maintab-notes"},
        {Tab::chat, "Chat", "bubble.left.and.bubble.right", "maintab-chat"},
        {Tab::streams, "Streams", "sensor.tag.radiowaves.forward", "maintab-streams"},
        {Tab::vault, "Vault", "shield", "maintab-vault"},
        {Tab::settings, "Settings", "gearshape", "maintab-settings"},
    };
    ASSERT_EQ(view.tabBar()->count(), 5);
    // Taps go through the store and the page follows the state.
    for (const auto& t : tabs) {
        const int index = static_cast<int>(t.tab);
        TabBarItem& item = *view.tabBar()->item(index);
        EXPECT_EQ(item.title(), t.title);
        EXPECT_EQ(item.symbol(), t.symbol);
        const std::size_t start = screen.mark();
        ASSERT_TRUE(item.tap()) << t.title;
        const auto sent = screen.sentSince(start);
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(sent.front() == Action(Binding::set(&State::selectedTab, t.tab))) << t.title;
        EXPECT_EQ(screen.state().selectedTab, t.tab);
        EXPECT_EQ(view.currentTab(), t.tab);
        EXPECT_TRUE(view.page(t.tab)->isVisible());
        EXPECT_EQ(view.tabBar()->selected(), index);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(view.tabBar()->item(i)->isSelected(), i == index);
        png(view, t.face);
    }
}

TEST(MainTabView, TheReducersTabChangeSwitchesThePage) {
    MainTabScreen screen;
    screen.send(Feature::OpenStreamDeepLink{kStreamToken});
    EXPECT_EQ(screen.view->currentTab(), Tab::streams);
    EXPECT_EQ(screen.view->tabBar()->selected(), static_cast<int>(Tab::streams));
    screen.send(Binding::set(&State::selectedTab, Tab::vault));
    EXPECT_EQ(screen.view->currentTab(), Tab::vault);
}

TEST(MainTabView, ChatJoinEndsOnStreamsAndCreateStaysOnChat) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::chat))->tap());

    std::size_t start = screen.mark();
    ASSERT_TRUE(view.chatTab()->createButton()->tap());
    auto sent = screen.sentSince(start);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.front() == kCreateStream);
    EXPECT_EQ(screen.state().selectedTab, Tab::chat);
    EXPECT_EQ(view.currentTab(), Tab::chat);
    EXPECT_TRUE(screen.state().streamsTab.showingCreate);
    screen.send(Feature::StreamsTab{StreamsTabFeature::DismissCreate{}});

    start = screen.mark();
    testing::typeInto(view.chatTab()->field()->editor(), QString::fromStdString(kStreamToken));
    ASSERT_TRUE(view.chatTab()->joinButton()->tap());
    sent = screen.sentSince(start);
    EXPECT_TRUE(contains(sent, Feature::OpenStreamDeepLink{kStreamToken}));
    EXPECT_EQ(screen.state().selectedTab, Tab::streams);
    EXPECT_EQ(view.currentTab(), Tab::streams);
}

TEST(MainTabView, NewStreamSelectsStreamsAndAsksForTheCreationSheet) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    const std::size_t start = screen.mark();
    ASSERT_TRUE(view.dashboard()->newStreamCard()->tap());
    const auto sent = screen.sentSince(start);
    EXPECT_TRUE(contains(sent, Binding::set(&State::selectedTab, Tab::streams)));
    EXPECT_TRUE(contains(sent, kCreateStream));
    EXPECT_EQ(view.currentTab(), Tab::streams);
    EXPECT_TRUE(screen.state().streamsTab.showingCreate);
}

TEST(MainTabView, TheDashboardAppearsWhenItsPageBecomesCurrent) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 1);  // shown on the notes tab
    std::size_t start = screen.mark();
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::vault))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 0);
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::notes))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 1);
    // Tapping the tab already shown is no new appearance.
    start = screen.mark();
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::notes))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 0);
}

TEST(MainTabView, ADashboardOffTheNotesTabAppearsOnlyOnceSelected) {
    State initial("ada");
    initial.selectedTab = Tab::settings;
    MainTabScreen screen(initial);
    EXPECT_EQ(screen.view->currentTab(), Tab::settings);
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 0);
    screen.send(Binding::set(&State::selectedTab, Tab::notes));
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 1);
}

struct SheetCase {
    const char* name;
    std::optional<Sheet> sheet;  // none: the share dialog
    std::function<void(MainTabScreen&)> open;
    const char* title;           // of the bar button
    Action buttonAction;
    Action swipeAction;
    std::function<bool(const State&)> shown;
};

std::vector<SheetCase> sheetCases() {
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

QDialog* dialogOf(MainTabView& view, const SheetCase& c) {
    if (c.sheet) return view.sheet(*c.sheet);
    return view.shareDialog();
}

TEST(MainTabView, EverySheetClosesByItsButtonOrTheWindowWithItsAction) {
    for (const SheetCase& c : sheetCases()) {
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byButton ? " button" : " window"));
            MainTabScreen screen(MainTabScreen::withTeam());
            MainTabView& view = *screen.view;
            c.open(screen);
            ASSERT_TRUE(c.shown(screen.state()));
            QPointer<QDialog> dialog = dialogOf(view, c);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(InterfaceStyleSource::styleFor(dialog), InterfaceStyle::dark);
            if (byButton) png(*dialog, std::string("maintab-sheet-") + c.name);

            const std::size_t start = screen.mark();
            if (!byButton) {
                dialog->close();
            } else if (c.sheet) {
                BarTextButton* button = view.sheetButton(*c.sheet);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), c.title);
                EXPECT_TRUE(button->isVisible());
                ASSERT_TRUE(button->tap());
            } else {
                view.shareDialog()->cancelButton()->click();
            }
            const auto sent = screen.sentSince(start);
            ASSERT_FALSE(sent.empty());
            EXPECT_TRUE(sent.front() == (byButton ? c.buttonAction : c.swipeAction));
            EXPECT_FALSE(c.shown(screen.state()));
            ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
            EXPECT_EQ(dialogOf(view, c), nullptr);
            // Each way of closing says so once.
            const Action once = byButton ? c.buttonAction : c.swipeAction;
            EXPECT_EQ(countOf(screen.sentSince(start), once), 1);
            // A swipe of a flag sheet only clears the flag: the button's action is not sent.
            if (!byButton && !(c.buttonAction == c.swipeAction)) {
                EXPECT_FALSE(contains(screen.sentSince(start), c.buttonAction));
            }
        }
    }
}

// One face of an open sheet: what brings the sheet to it.
struct SheetFace {
    std::string name;
    std::function<void(MainTabScreen&, QDialog&)> show;
};

using ComposeSender = std::function<void(MainTabScreen&, QDialog&, NoteComposeFeature::Action)>;

std::vector<SheetFace> composeFaces(ComposeSender send) {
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

std::vector<SheetFace> revealFaces() {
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

std::vector<SheetFace> paymentsFaces() {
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

std::vector<SheetFace> teamManageFaces() {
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

std::vector<SheetFace> createTeamFaces() {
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

std::vector<SheetFace> historyFaces() {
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

std::vector<SheetFace> newStreamFaces() {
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

const SheetFace kOnlyFace{"shown", [](MainTabScreen&, QDialog&) {}};

// Every sheet takes the main window's least size, at which each of its faces keeps every control
// in view or a scroll away, with no two controls or texts over one another and no text cut; at the
// size of the window it covers too.
TEST(MainTabView, AtTheirSmallestEverySheetsControlsCanBeReached) {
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
        EXPECT_EQ(dialog->minimumSize(), SheetWindow::kMinimumSize);
        const QSize covered = dialog->size();
        EXPECT_EQ(covered, screen.view->size()) << "over the window it was opened from";
        for (const SheetFace& face : sheet.faces) {
            SCOPED_TRACE(face.name);
            face.show(screen, *dialog);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_FALSE(dialog.isNull());
            for (const QSize size : {QSize(1, 1), covered}) {
                dialog->resize(size);
                QApplication::processEvents();
                ASSERT_TRUE(testing::waitForFadesToEnd(*dialog));
                const bool least = size == QSize(1, 1);
                if (least) {
                    EXPECT_EQ(dialog->size(), SheetWindow::kMinimumSize) << "no smaller than its least";
                }
                const std::string name = sheet.name + "-" + face.name + (least ? " least" : " covering");
                testing::expectEveryControlReachable(*dialog, name);
                testing::expectNothingOverlapsOrIsCut(*dialog, name);
                testing::expectTheWheelScrollsEachLongPage(*dialog, name);
                png(*dialog, std::string(least ? "maintab-smallest-" : "maintab-covering-") + sheet.name + "-" + face.name);
            }
        }
    }
}

TEST(MainTabView, TheTeamSheetsBarEndsALongTeamNameWithAnEllipsis) {
    State state = MainTabScreen::withTeam();
    state.settings.teamName = "The night shift of the north-western region, second floor";
    MainTabScreen screen(state);
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    SheetDialog* sheet = screen.view->sheet(Sheet::teamManage);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->bar(), nullptr);
    QApplication::processEvents();
    const ScreenBar& bar = *sheet->bar();
    EXPECT_EQ(bar.title(), QString::fromStdString(*state.settings.teamName));
    const QStringList lines = bar.titleLabel()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith("The night"));
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026))) << lines.front().toStdString();
    EXPECT_FALSE(bar.titleLabel()->geometry().intersects(bar.leading()->geometry()));
    png(*sheet, "maintab-sheet-team-manage-long-name");
}

TEST(MainTabView, ASheetTheReducerClearedClosesWithoutAWord) {
    MainTabScreen screen(MainTabScreen::withTeam());
    MainTabView& view = *screen.view;
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    QPointer<SheetDialog> sheet = view.sheet(Sheet::teamManage);
    ASSERT_NE(sheet, nullptr);
    const std::size_t start = screen.mark();
    screen.send(Feature::TeamManage{TeamFeature::Dismiss{}});
    EXPECT_FALSE(screen.state().teamManage.has_value());
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // The account load started on showing may land meanwhile; no dismissal is sent.
    const auto sent = screen.sentSince(start);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.front() == Action(Feature::TeamManage{TeamFeature::Dismiss{}}));
    EXPECT_FALSE(contains(sent, Feature::DismissTeamManage{}));
}

TEST(MainTabView, ShareShowsTheWebOriginForTextThatIsNoLinkAndFollowsANewLink) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    screen.send(Binding::set(&State::shareURL, std::string()));
    QPointer<ShareDialog> first = view.shareDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sharedText(*first), QString::fromUtf8(build::kWebOrigin));

    const std::size_t start = screen.mark();
    const std::string link = std::string(build::kWebOrigin) + "/note/" + kNoteToken;
    screen.send(Binding::set(&State::shareURL, link));
    ASSERT_NE(view.shareDialog(), nullptr);
    EXPECT_NE(view.shareDialog(), first.data());
    EXPECT_EQ(sharedText(*view.shareDialog()), QString::fromStdString(link));
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_FALSE(contains(screen.sentSince(start), Feature::DismissShareSheet{}));
    EXPECT_EQ(screen.state().shareURL, link);
    // The same link again keeps the dialog.
    QPointer<ShareDialog> second = view.shareDialog();
    screen.send(Binding::set(&State::shareURL, link));
    EXPECT_EQ(view.shareDialog(), second.data());
}

TEST(MainTabView, ANewNoteTokenGivesTheRevealSheetAFreshStore) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    screen.send(Feature::OpenDeepLink{kNoteToken});
    QPointer<SheetDialog> first = view.sheet(Sheet::reveal);
    ASSERT_NE(first, nullptr);
    auto* content = qobject_cast<RevealSheetContent*>(first->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->store().state().fullToken, kNoteToken);
    ASSERT_TRUE(waitUntil([&] { return screen.metaCalls->taken().size() == 1; }));

    const std::string other(64, 'c');
    const std::size_t start = screen.mark();
    screen.send(Feature::OpenDeepLink{other});
    SheetDialog* second = view.sheet(Sheet::reveal);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    auto* fresh = qobject_cast<RevealSheetContent*>(second->content());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->store().state().fullToken, other);
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return screen.metaCalls->taken().size() == 2; }));
    EXPECT_EQ(screen.metaCalls->taken().back(), other);
    EXPECT_FALSE(contains(screen.sentSince(start), Feature::DismissDeepLink{}));
}

TEST(MainTabView, LeavingTheScreenTakesItsSheetsAlongWithoutAWord) {
    MainTabScreen screen(MainTabScreen::withTeam());
    screen.send(Binding::set(&State::shareURL, std::string(build::kWebOrigin) + "/note/" + kNoteToken));
    screen.send(Feature::OpenDeepLink{kNoteToken});
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    QPointer<ShareDialog> share = screen.view->shareDialog();
    QPointer<SheetDialog> reveal = screen.view->sheet(Sheet::reveal);
    QPointer<SheetDialog> team = screen.view->sheet(Sheet::teamManage);
    ASSERT_TRUE(share && reveal && team);
    const std::size_t start = screen.mark();
    screen.view.reset();
    QApplication::processEvents();
    // The link with its secret is not left on screen, and the state is the main tab's to change.
    EXPECT_TRUE(share.isNull());
    EXPECT_TRUE(reveal.isNull());
    EXPECT_TRUE(team.isNull());
    const auto sent = screen.sentSince(start);
    EXPECT_FALSE(contains(sent, Feature::DismissShareSheet{}));
    EXPECT_FALSE(contains(sent, Feature::DismissDeepLink{}));
    EXPECT_FALSE(contains(sent, Feature::DismissTeamManage{}));
}

}  // namespace main_tab_view_test
}  // namespace
}  // namespace tess
