#include "core/app/MainTabFeature.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/api/ServiceSession.h"
#include "core/api/TransportError.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/models/FullToken.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/platform/AppGroupDefaults.h"
#include "core/platform/AppStorePage.h"
#include "core/platform/UrlOpenerClient.h"
#include "core/platform/WidgetCenter.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/streams/StreamFakes.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace main_tab_feature_test {

using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Mutation = std::function<void(State&)>;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// What the platform fakes saw; shared with effect threads.
struct Platform {
    struct Write {
        std::int64_t credits;
        std::string username;
        std::uint64_t order;
    };
    std::mutex mutex;
    std::vector<Write> writes;
    int reloads = 0;
    std::vector<std::string> opened;
    bool programFound = false;   // what the opener answers
    std::vector<LocalNote> saved;
};

Dependencies dependencies(const std::shared_ptr<Platform>& platform, APIClient api = APIClient::unimplementedValue()) {
    Dependencies deps = Dependencies::test();
    deps.set(api);
    deps.set(AppGroupDefaults{[platform](std::int64_t credits, const std::string& username, std::uint64_t order) {
        std::lock_guard lock(platform->mutex);
        platform->writes.push_back({credits, username, order});
    }});
    deps.set(WidgetCenter{[platform] {
        std::lock_guard lock(platform->mutex);
        ++platform->reloads;
    }});
    deps.set(UrlOpenerClient{[platform](const std::string& url, std::stop_token) {
        std::lock_guard lock(platform->mutex);
        platform->opened.push_back(url);
        return platform->programFound;
    }});
    NoteHistoryClient history = NoteHistoryClient::mock();
    history.save = [platform](const LocalNote& note, std::stop_token) {
        std::lock_guard lock(platform->mutex);
        platform->saved.push_back(note);
    };
    deps.set(history);
    return deps;
}

using Store = TestStore<State, Action>;

LocalNote localNote() {
    LocalNote note;
    note.tokenId = kToken.substr(0, 32);
    note.secret = kToken.substr(32);
    return note;
}

AccountResponse account(std::int64_t credits, std::int64_t freeCredits, bool withTeamAndKey) {
    AccountResponse a;
    a.credits = credits;
    a.freeCredits = freeCredits;
    a.subscription.tier = SubscriptionTier::pro;
    a.subscription.status = "active";
    if (withTeamAndKey) {
        a.apiKey = "tk_live";
        a.team = AccountTeamInfo{9, "Crew", TeamRole::admin};
    }
    return a;
}

Action accountReply(AccountResponse a) {
    return Feature::Dashboard{DashboardFeature::AccountResponse{Result<AccountResponse, TessAPIError>::success(std::move(a))}};
}

TEST(MainTab, ANewStateCarriesTheNameAndNothingElse) {
    const State s("alice");
    EXPECT_EQ(s.selectedTab, State::Tab::notes);
    EXPECT_EQ(s.dashboard, DashboardFeature::State("alice"));
    EXPECT_EQ(s.settings.username, "alice");
    EXPECT_EQ(s.settings.credits, 0);
    EXPECT_EQ(s.payments, PaymentsFeature::State(0));
    EXPECT_EQ(s.vault, VaultFeature::State{});
    EXPECT_EQ(s.noteCompose, NoteComposeFeature::State{});
    EXPECT_EQ(s.noteHistory, NoteHistoryFeature::State{});
    EXPECT_FALSE(s.showingCompose || s.showingPayments || s.showingHelp || s.showingHistory);
    EXPECT_FALSE(s.shareURL || s.deepLinkToken || s.teamManage || s.createTeam || s.acceptInvite);
    EXPECT_EQ(s.linkOpening, LinkOpeningFeature::State{});
}

// Rows that change the state and start nothing.
struct Row {
    std::string name;
    Mutation given;
    Action action;
    Mutation expected;
};

TEST(MainTab, RoutingTable) {
    const Team team{4, "Crew", "crew"};
    const Row rows[] = {
        {"reveal from the dashboard", {}, Feature::Dashboard{DashboardFeature::NavigateToReveal{kToken}},
         [](State& s) { s.deepLinkToken = kToken; }},
        {"failed account reply", {},
         Feature::Dashboard{DashboardFeature::AccountResponse{
             Result<AccountResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}},
         {}},
        {"share a created note", {}, Feature::NoteCompose{NoteComposeFeature::ShareNote{PendingNote{kToken.substr(0, 32), kToken.substr(32)}}},
         [](State& s) { s.shareURL = PendingNote{kToken.substr(0, 32), kToken.substr(32)}.shareURL(); }},
        {"open a history note", {}, Feature::NoteHistory{NoteHistoryFeature::OpenNote{localNote()}},
         [](State& s) { s.shareURL = localNote().shareURL(); }},
        {"reveal a history note", {}, Feature::NoteHistory{NoteHistoryFeature::RevealNote{localNote()}},
         [](State& s) { s.deepLinkToken = kToken; }},
        {"buy credits takes the dashboard's total",
         [](State& s) {
             s.dashboard.credits = 7;
             s.dashboard.freeCredits = 3;
             s.settings.credits = 100;
         },
         Feature::Settings{SettingsFeature::BuyCredits{}},
         [](State& s) {
             s.payments.currentCredits = 10;
             s.showingPayments = true;
         }},
        {"buy credits after a finished purchase starts over",
         [](State& s) { s.payments.step = PaymentsFeature::Confirmed{50, 60}; },
         Feature::Settings{SettingsFeature::BuyCredits{}},
         [](State& s) {
             s.payments.step = PaymentsFeature::TypeSelection{};
             s.showingPayments = true;
         }},
        {"manage team without a team id",
         [](State& s) {
             s.settings.teamName = "Crew";
             s.settings.teamRole = TeamRole::admin;
         },
         Feature::Settings{SettingsFeature::ViewTeamTapped{}}, {}},
        {"manage team",
         [](State& s) {
             s.settings.teamId = 9;
             s.settings.teamName = "Crew";
             s.settings.teamRole = TeamRole::admin;
         },
         Feature::Settings{SettingsFeature::ViewTeamTapped{}},
         [](State& s) { s.teamManage = TeamFeature::State(9, "Crew", TeamRole::admin); }},
        {"create a team", {}, Feature::Settings{SettingsFeature::CreateTeamTapped{}},
         [](State& s) { s.createTeam = CreateTeamFeature::State{}; }},
        {"help", {}, Feature::Settings{SettingsFeature::HelpTapped{}}, [](State& s) { s.showingHelp = true; }},
        {"history", {}, Feature::Settings{SettingsFeature::HistoryTapped{}}, [](State& s) { s.showingHistory = true; }},
        {"sign out is the root's", {}, Feature::Settings{SettingsFeature::LogoutConfirmed{}}, {}},
        {"copy key", {}, Feature::Settings{SettingsFeature::CopyAPIKey{}}, {}},
        {"payments closed keeps their step",
         [](State& s) {
             s.showingPayments = true;
             s.payments.step = PaymentsFeature::Bundles{};
         },
         Feature::Payments{PaymentsFeature::Dismiss{}}, [](State& s) { s.showingPayments = false; }},
        {"team management closes itself", [](State& s) { s.teamManage = TeamFeature::State(9, "Crew", TeamRole::owner); },
         Feature::TeamManage{TeamFeature::Dismiss{}}, [](State& s) { s.teamManage.reset(); }},
        {"team created", [](State& s) { s.createTeam = CreateTeamFeature::State{}; },
         Feature::CreateTeam{CreateTeamFeature::TeamCreated{team}},
         [](State& s) {
             s.createTeam.reset();
             s.settings.teamId = 4;
             s.settings.teamName = "Crew";
             s.settings.teamRole = TeamRole::owner;
         }},
        {"team creation closes itself", [](State& s) { s.createTeam = CreateTeamFeature::State{}; },
         Feature::CreateTeam{CreateTeamFeature::Dismiss{}}, [](State& s) { s.createTeam.reset(); }},
        {"acceptance closes itself", [](State& s) { s.acceptInvite = AcceptInviteFeature::State("inv"); },
         Feature::AcceptInvite{AcceptInviteFeature::Dismiss{}}, [](State& s) { s.acceptInvite.reset(); }},
        {"a team action with no sheet is ignored", {}, Feature::TeamManage{TeamFeature::OnAppear{}}, {}},
        {"note link", {}, Feature::OpenDeepLink{kToken}, [](State& s) { s.deepLinkToken = kToken; }},
        {"invitation link", {}, Feature::OpenTeamInvite{"inv-1"},
         [](State& s) { s.acceptInvite = AcceptInviteFeature::State("inv-1"); }},
        {"a second invitation replaces the token and clears the error",
         [](State& s) {
             s.acceptInvite = AcceptInviteFeature::State("inv-1");
             s.acceptInvite->errorMessage = "Not found.";
         },
         Feature::OpenTeamInvite{"inv-2"}, [](State& s) { s.acceptInvite = AcceptInviteFeature::State("inv-2"); }},
        {"compose link shows the composer as it was",
         [](State& s) { s.noteCompose.content = "draft"; }, Feature::OpenCompose{},
         [](State& s) { s.showingCompose = true; }},
        {"dismiss reveal", [](State& s) { s.deepLinkToken = kToken; }, Feature::DismissDeepLink{},
         [](State& s) { s.deepLinkToken.reset(); }},
        {"dismiss reveal when absent", {}, Feature::DismissDeepLink{}, {}},
        {"dismiss share", [](State& s) { s.shareURL = "https://x"; }, Feature::DismissShareSheet{},
         [](State& s) { s.shareURL.reset(); }},
        {"dismiss share when absent", {}, Feature::DismissShareSheet{}, {}},
        {"dismiss team", [](State& s) { s.teamManage = TeamFeature::State(9, "Crew", TeamRole::owner); },
         Feature::DismissTeamManage{}, [](State& s) { s.teamManage.reset(); }},
        {"dismiss creation", [](State& s) { s.createTeam = CreateTeamFeature::State{}; }, Feature::DismissCreateTeam{},
         [](State& s) { s.createTeam.reset(); }},
        {"dismiss acceptance", [](State& s) { s.acceptInvite = AcceptInviteFeature::State("i"); },
         Feature::DismissAcceptInvite{}, [](State& s) { s.acceptInvite.reset(); }},
        {"dismiss help", [](State& s) { s.showingHelp = true; }, Feature::DismissHelp{},
         [](State& s) { s.showingHelp = false; }},
        {"dismiss history", [](State& s) { s.showingHistory = true; }, Feature::DismissHistory{},
         [](State& s) { s.showingHistory = false; }},
        {"a tab binding", {}, Feature::Binding::set(&State::selectedTab, State::Tab::vault),
         [](State& s) { s.selectedTab = State::Tab::vault; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        State initial("alice");
        if (row.given) row.given(initial);
        Store store(initial, &Feature::reduce, dependencies(std::make_shared<Platform>()), test::gtestFailure());
        store.send(row.action, row.expected);
        store.finish();
    }
}

// Rows that reload the account: the busy flag is cleared and the dashboard's appear action sent,
// so a load starts even while one runs.
TEST(MainTab, ReloadsStartAFreshAccountLoad) {
    const std::vector<Row> rows = {
        {"composer done", [](State& s) {
             s.showingCompose = true;
             s.noteCompose.content = "text";
             s.noteHistory.isLoaded = true;
         },
         Feature::NoteCompose{NoteComposeFeature::Dismiss{}},
         [](State& s) {
             s.showingCompose = false;
             s.noteCompose = {};
             s.noteHistory = {};
         }},
        {"subscription refreshed", {}, Feature::Payments{PaymentsFeature::SubscriptionRefreshed{SubscriptionTier::pro}}, {}},
        {"invitation accepted", [](State& s) { s.acceptInvite = AcceptInviteFeature::State("inv"); },
         Feature::AcceptInvite{AcceptInviteFeature::Accepted{9}}, [](State& s) { s.acceptInvite.reset(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        State initial("alice");
        initial.dashboard.isLoadingAccount = true;  // a load already runs
        if (row.given) row.given(initial);
        APIClient api = APIClient::unimplementedValue();
        api.account = [](std::stop_token) -> AccountResponse { throw TessAPIError::notAuthenticated(); };
        Store store(initial, &Feature::reduce, dependencies(std::make_shared<Platform>(), api), test::gtestFailure());
        store.send(row.action, [&](State& s) {
            if (row.expected) row.expected(s);
            s.dashboard.isLoadingAccount = false;
        });
        store.receive(Feature::Dashboard{DashboardFeature::OnAppear{}}, [](State& s) { s.dashboard.isLoadingAccount = true; });
        store.receive(Feature::Dashboard{DashboardFeature::AccountResponse{
                          Result<AccountResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}},
                      [](State& s) { s.dashboard.isLoadingAccount = false; });
        store.finish();
    }
}

TEST(MainTab, AccountRepliesAndCreditRefreshesFanOutAndReachTheSuiteInOrder) {
    auto platform = std::make_shared<Platform>();
    Store store(State("alice"), &Feature::reduce, dependencies(platform), test::gtestFailure());
    store.send(accountReply(account(10, 5, true)), [](State& s) {
        s.dashboard.credits = 10;
        s.dashboard.freeCredits = 5;
        s.settings.credits = 10;
        s.settings.freeCredits = 5;
        s.settings.apiKey = "tk_live";
        s.settings.subscription = account(0, 0, false).subscription;
        s.settings.teamId = 9;
        s.settings.teamName = "Crew";
        s.settings.teamRole = TeamRole::admin;
        s.vault.subscription = s.settings.subscription;
        s.vault.credits = 10;
    });
    store.send(Feature::Payments{PaymentsFeature::CreditsRefreshed{42}}, [](State& s) {
        s.dashboard.credits = 42;
        s.settings.credits = 42;
        s.vault.credits = 42;
        s.payments.currentCredits = 42;
    });
    store.send(accountReply(account(20, 7, false)), [](State& s) {
        s.dashboard.credits = 20;
        s.dashboard.freeCredits = 7;
        s.settings.credits = 20;
        s.settings.freeCredits = 7;
        s.settings.apiKey.reset();
        s.settings.teamId.reset();
        s.settings.teamName.reset();
        s.settings.teamRole.reset();
        s.vault.credits = 20;
    });
    store.send(accountReply(account(INT64_MAX, 1, false)), [](State& s) {
        s.dashboard.credits = INT64_MAX;
        s.dashboard.freeCredits = 1;
        s.settings.credits = INT64_MAX;
        s.settings.freeCredits = 1;
        s.vault.credits = INT64_MAX;
    });
    store.finish();

    std::lock_guard lock(platform->mutex);
    ASSERT_EQ(platform->writes.size(), 4u);
    for (const auto& w : platform->writes) EXPECT_EQ(w.username, "alice");
    // The suite orders writes by the stamp taken when each was asked for.
    std::sort(platform->writes.begin(), platform->writes.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    std::vector<std::int64_t> inOrder;
    for (const auto& w : platform->writes) inOrder.push_back(w.credits);
    EXPECT_EQ(inOrder, (std::vector<std::int64_t>{15, 42, 27, INT64_MAX}));
    EXPECT_EQ(platform->reloads, 4);
}

TEST(MainTab, ManagingTheSubscriptionOpensTheStorePageOnlyWhereThereIsAStore) {
    auto platform = std::make_shared<Platform>();
    {
        Store store(State("alice"), &Feature::reduce, dependencies(platform), test::gtestFailure());
        store.send(Feature::Settings{SettingsFeature::ManageSubscription{}});
        store.finish();
    }
    std::lock_guard lock(platform->mutex);
    EXPECT_TRUE(platform->opened.empty());
}

// The page goes to the desktop's opener; when no program takes it, the link is held for the
// message that names it until that message is closed.
TEST(MainTab, AStorePageNoProgramTakesIsHeldForTheMessage) {
    const std::string page = "itms-apps://apps.example.net/account/subscriptions";
    for (const bool programFound : {true, false}) {
        SCOPED_TRACE(programFound ? "a program takes it" : "no program takes it");
        auto platform = std::make_shared<Platform>();
        platform->programFound = programFound;
        Dependencies deps = dependencies(platform);
        deps.set(AppStorePage{"apps.example.net"});
        Store store(State("alice"), &Feature::reduce, deps, test::gtestFailure());
        store.send(Feature::Settings{SettingsFeature::ManageSubscription{}});
        store.receive(Feature::LinkOpening{LinkOpeningFeature::Open{page}});
        store.receive(Feature::LinkOpening{LinkOpeningFeature::Opened{page, programFound}}, [&](State& s) {
            if (!programFound) s.linkOpening.unopened = page;
        });
        if (!programFound) {
            store.send(Feature::LinkOpening{LinkOpeningFeature::Dismiss{}},
                       [](State& s) { s.linkOpening.unopened.reset(); });
        }
        store.finish();
        std::lock_guard lock(platform->mutex);
        EXPECT_EQ(platform->opened, std::vector<std::string>{page});
    }
}

TEST(MainTab, DismissingWhileACreationIsHeldSavesTheNoteAndTellsTheFreshComposerNothing) {
    auto platform = std::make_shared<Platform>();
    Gate service;
    APIClient api = APIClient::unimplementedValue();
    api.createNote = [service](const CreateNoteRequest&, std::stop_token) {
        service.wait();
        return CreateNoteResponse{true, "2026-03-01 00:00:00", "https://tessarin.net"};
    };
    api.account = [](std::stop_token) -> AccountResponse { throw TessAPIError::notAuthenticated(); };
    Dependencies deps = dependencies(platform, api);
    deps.set(CryptoEngine::mock());
    deps.set(Clock{[] { return 1765500000.0; }});
    State initial("alice");
    initial.showingCompose = true;
    initial.noteCompose.content = "secret";
    Store store(initial, &Feature::reduce, deps, test::gtestFailure());
    store.send(Feature::NoteCompose{NoteComposeFeature::CreateTapped{}}, [](State& s) { s.noteCompose.isLoading = true; });
    ASSERT_TRUE(service.waitForArrivals());
    store.send(Feature::NoteCompose{NoteComposeFeature::Dismiss{}}, [](State& s) {
        s.showingCompose = false;
        s.noteCompose = {};
    });
    service.open();
    store.receive(Feature::Dashboard{DashboardFeature::OnAppear{}}, [](State& s) { s.dashboard.isLoadingAccount = true; });
    store.receive(Feature::Dashboard{DashboardFeature::AccountResponse{
                      Result<AccountResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}},
                  [](State& s) { s.dashboard.isLoadingAccount = false; });
    store.finish();  // the creation's reply never reaches the fresh composer
    std::lock_guard lock(platform->mutex);
    ASSERT_EQ(platform->saved.size(), 1u);
    EXPECT_EQ(platform->saved[0].tokenId.size(), 32u);
}

TEST(MainTab, AStreamLinkSelectsTheStreamsTabAndHandsItTheTokenUnchecked) {
    for (const std::string& token : {kToken, std::string("not a token")}) {
        SCOPED_TRACE(token);
        State initial("alice");
        Store store(initial, &Feature::reduce, dependencies(std::make_shared<Platform>()), test::gtestFailure());
        store.send(Feature::OpenStreamDeepLink{token}, [](State& s) { s.selectedTab = State::Tab::streams; });
        store.receive(Feature::StreamsTab{StreamsTabFeature::OpenDeepLink{token}}, [&](State& s) {
            // What the streams tab makes of it is its own business.
            (void)StreamsTabFeature::reduce(s.streamsTab, StreamsTabFeature::OpenDeepLink{token}, Dependencies::test());
        });
        store.finish();
    }
}

TEST(MainTab, AStreamLinkWhileAStreamIsOpenEndsTheOldFeedAndJoinsTheNewStream) {
    using Streams = StreamsTabFeature;
    using Watch = StreamWatchFeature;
    const std::string first = test::kFullToken;
    const std::string second = std::string(32, '1') + std::string(32, '2');
    Gate held;
    auto joins = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
    ServiceSession session = ServiceSession::testValue();
    session.origin = "https://service.test";
    session.data = [joins](HttpRequest request, std::stop_token) {
        std::lock_guard lock(joins->first);
        joins->second.push_back(request.url);
        return HttpReply{200, R"({"accessToken":"acc"})"};
    };
    session.streamed = [held, first](HttpRequest request, const ServiceSession::StatusSink& onStatus,
                                     const ServiceSession::DataSink& onData, std::stop_token stop) -> std::optional<long> {
        onStatus(200, std::nullopt);
        if (request.url.find(first) != std::string::npos) {
            held.wait(stop);  // the old feed's message comes only after the switch
            onData(test::messageEvent(1, "old", 1));
        }
        Gate().wait(stop);
        throw TransportError(TransportError::Kind::cancelled);
    };
    test::RecordingSleep sleep;
    Dependencies deps = dependencies(std::make_shared<Platform>());
    deps.set(session);
    deps.set(sleep.sleep());
    deps.set(CryptoEngine::live());
    deps.set(StreamHistoryClient::mock());
    deps.set(Clock{[] { return 1767225600.0; }});
    Store store(State("alice"), &Feature::reduce, deps, test::gtestFailure());
    const auto joined = Feature::StreamsTab{Streams::StreamWatch{Watch::SseJoined{"acc", StreamMode::broadcast, std::nullopt}}};
    const auto connected = [](State& s) {
        s.streamsTab.watchState.isConnected = true;
        s.streamsTab.watchState.accessToken = "acc";
    };

    store.send(Feature::OpenStreamDeepLink{first}, [](State& s) { s.selectedTab = State::Tab::streams; });
    store.receive(Feature::StreamsTab{Streams::OpenDeepLink{first}}, [&](State& s) {
        s.streamsTab.showingWatch = true;
        s.streamsTab.watchState = Watch::State(first, std::nullopt);
    });
    store.send(Feature::StreamsTab{Streams::StreamWatch{Watch::OnAppear{}}});  // the stream screen shows
    store.receive(joined, connected);
    ASSERT_TRUE(held.waitForArrivals());

    store.send(Feature::OpenStreamDeepLink{second});
    store.receive(Feature::StreamsTab{Streams::OpenDeepLink{second}},
                  [&](State& s) { s.streamsTab.watchState = Watch::State(second, std::nullopt); });
    held.open();  // the old feed now has its message: it must not reach the new stream
    store.receive(Feature::StreamsTab{Streams::StreamWatch{Watch::OnAppear{}}});
    store.receive(joined, connected);
    store.send(Feature::StreamsTab{Streams::DismissWatch{}}, [](State& s) {
        s.streamsTab.showingWatch = false;
        s.streamsTab.watchState = Watch::State(std::string(), std::nullopt);
    });
    store.finish();
    std::lock_guard lock(joins->first);
    ASSERT_EQ(joins->second.size(), 2u);
    EXPECT_NE(joins->second[0].find(first), std::string::npos);
    EXPECT_NE(joins->second[1].find(second), std::string::npos);
}

}  // namespace main_tab_feature_test
}  // namespace
}  // namespace tess
