#include "core/app/AppFeature.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/auth/SignOutClient.h"
#include "core/links/DeepLinkParser.h"
#include "core/platform/PurchaseStore.h"
#include "core/push/DeviceTokenSource.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace app_feature_test {

using nlohmann::json;
using Feature = AppFeature;
using State = Feature::State;
using Action = Feature::Action;
using MainTab = MainTabFeature;
using Store = TestStore<State, Action>;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kNoteLink = "https://" + DeepLinkParser::webHost() + "/note/" + kToken;

// What the fakes saw; shared with effect threads.
struct Fakes {
    std::mutex mutex;
    std::optional<std::string> deviceToken;
    std::vector<std::string> registered;
    int signOuts = 0;
    bool registrationFails = false;

    std::vector<std::string> registeredTokens() {
        std::lock_guard lock(mutex);
        return registered;
    }
    int signOutCount() {
        std::lock_guard lock(mutex);
        return signOuts;
    }
};

// Account loads fail at once, so a reload shows as two received actions.
APIClient failingAccount() {
    APIClient api = APIClient::unimplementedValue();
    api.account = [](std::stop_token) -> AccountResponse { throw TessAPIError::notAuthenticated(); };
    return api;
}

// An app store with nothing to take up.
PurchaseStore emptyPurchases() {
    PurchaseStore store = PurchaseStore::testValue();
    store.unfinishedTransactions = [](std::stop_token) { return std::vector<VerificationResult>{}; };
    store.nextUpdate = [](std::stop_token) { return std::optional<VerificationResult>{}; };
    return store;
}

Dependencies dependencies(const std::shared_ptr<Fakes>& fakes, APIClient api = failingAccount()) {
    api.registerAPNsToken = [fakes](const std::string& token, std::stop_token) {
        std::lock_guard lock(fakes->mutex);
        fakes->registered.push_back(token);
        if (fakes->registrationFails) throw TessAPIError::serverError("no");
    };
    Dependencies deps = Dependencies::test();
    deps.set(api);
    deps.set(DeviceTokenSource{[fakes] {
        std::lock_guard lock(fakes->mutex);
        return fakes->deviceToken;
    }});
    deps.set(SignOutClient{[fakes](std::stop_token) {
        std::lock_guard lock(fakes->mutex);
        ++fakes->signOuts;
    }});
    deps.set(emptyPurchases());
    return deps;
}

State signedIn(const std::string& name = "alice") { return MainTab::State(name); }
State signedOut() { return AuthFlowFeature::State{}; }

Action loginReply(const std::string& name) {
    return Feature::Unauthenticated{AuthFlowFeature::Login{
        LoginFeature::LoginResponse{Result<LoginResponse, TessAPIError>::success(LoginResponse{true, name})}}};
}

Action toMainTab(MainTab::Action action) { return Feature::Authenticated{std::move(action)}; }

void receiveResume(Store& store) { store.receive(toMainTab(MainTab::Payments{PaymentsFeature::ResumeTransactions{}})); }

void receiveReload(Store& store) {
    store.receive(toMainTab(MainTab::Dashboard{DashboardFeature::OnAppear{}}),
                  [](State& s) { std::get<MainTab::State>(s).dashboard.isLoadingAccount = true; });
    store.receive(toMainTab(MainTab::Dashboard{DashboardFeature::AccountResponse{
                      Result<AccountResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}}),
                  [](State& s) { std::get<MainTab::State>(s).dashboard.isLoadingAccount = false; });
}

TEST(App, LaunchingAlwaysGivesAFreshSignInFlow) {
    auto fakes = std::make_shared<Fakes>();
    Store store(Feature::SplashLoading{}, &Feature::reduce, dependencies(fakes), test::gtestFailure());
    store.send(Feature::AppForegrounded{});
    store.send(Feature::AppLaunched{}, [](State& s) { s = signedOut(); });
    store.send(Feature::AppForegrounded{});
    store.send(Feature::Unauthenticated{AuthFlowFeature::Login{LoginFeature::NavigateToRegister{}}},
               [](State& s) { std::get<AuthFlowFeature::State>(s).showingRegister = true; });
    store.send(Feature::Unauthenticated{AuthFlowFeature::Binding::set(&AuthFlowFeature::State::showingRegister, true)});
    store.send(Feature::AppLaunched{}, [](State& s) { s = signedOut(); });
    store.finish();
    EXPECT_EQ(fakes->signOutCount(), 0);  // nobody was signed in
}

TEST(App, SigningInTakesTheRepliedNameAndRegistrationTheTypedOne) {
    auto fakes = std::make_shared<Fakes>();
    {
        Store store(signedOut(), &Feature::reduce, dependencies(fakes), test::gtestFailure());
        store.send(Feature::Unauthenticated{AuthFlowFeature::Login{
            LoginFeature::LoginResponse{Result<LoginResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}}},
                   [](State& s) {  // the sign-in shows its own message; the root stays signed out
                       std::get<AuthFlowFeature::State>(s).login.errorMessage = TessAPIError::notAuthenticated().userMessage();
                   });
        store.send(loginReply("Alice"), [](State& s) { s = signedIn("Alice"); });
        receiveResume(store);
        store.finish();
    }
    {
        AuthFlowFeature::State flow;
        flow.register_.username = " bob ";
        flow.showingRegister = true;
        Store store(State{flow}, &Feature::reduce, dependencies(fakes), test::gtestFailure());
        store.send(Feature::Unauthenticated{AuthFlowFeature::Register{RegisterFeature::NavigateToLogin{}}},
                   [](State& s) { std::get<AuthFlowFeature::State>(s).showingRegister = false; });
        store.send(Feature::Unauthenticated{AuthFlowFeature::Register{RegisterFeature::PasswordAcknowledged{}}},
                   [](State& s) { s = signedIn(" bob "); });
        receiveResume(store);
        store.finish();
    }
    EXPECT_TRUE(fakes->registeredTokens().empty());  // no token held: none registered
}

TEST(App, TheTokenIsRegisteredOnceAfterSignInAndNeverWhileSignedOut) {
    auto fakes = std::make_shared<Fakes>();
    Store store(signedOut(), &Feature::reduce, dependencies(fakes), test::gtestFailure());
    store.send(Feature::DeviceTokenRegistered{"00ab10"});  // dropped: the delegate keeps it
    EXPECT_TRUE(fakes->registeredTokens().empty());
    fakes->deviceToken = "00ab10";
    store.send(loginReply("alice"), [](State& s) { s = signedIn(); });
    receiveResume(store);
    store.receive(Feature::DeviceTokenRegistered{"00ab10"});
    store.receive(Feature::TokenRegistrationSucceeded{});
    fakes->registrationFails = true;
    store.send(Feature::DeviceTokenRegistered{"ff01"});
    store.receive(Feature::TokenRegistrationFailed{});
    store.finish();
    EXPECT_EQ(fakes->registeredTokens(), (std::vector<std::string>{"00ab10", "ff01"}));
}

TEST(App, ASignInUnderWaySurvivesTheLaunchActionWhileSignedOut) {
    auto fakes = std::make_shared<Fakes>();
    Gate service;
    APIClient api = failingAccount();
    api.login = [service](const LoginRequest&, std::stop_token) {
        service.wait();
        return LoginResponse{true, "alice"};
    };
    AuthFlowFeature::State flow;
    flow.login.username = "alice";
    flow.login.password = "pw";
    Store store(State{flow}, &Feature::reduce, dependencies(fakes, api), test::gtestFailure());
    store.send(Feature::Unauthenticated{AuthFlowFeature::Login{LoginFeature::LoginTapped{}}},
               [](State& s) { std::get<AuthFlowFeature::State>(s).login.isLoading = true; });
    ASSERT_TRUE(service.waitForArrivals());
    store.send(Feature::AppLaunched{}, [](State& s) { s = signedOut(); });
    service.open();
    store.receive(loginReply("alice"), [](State& s) { s = signedIn(); });
    receiveResume(store);
    store.finish();
}

TEST(App, SignOutAndLaunchWhileSignedInEndTheMainTabsWorkAndTheSession) {
    for (const bool launch : {false, true}) {
        SCOPED_TRACE(launch ? "launch action" : "Sign Out");
        auto fakes = std::make_shared<Fakes>();
        Gate service;
        APIClient api = APIClient::unimplementedValue();
        api.account = [service](std::stop_token stop) -> AccountResponse {
            service.wait(stop);
            return AccountResponse{};
        };
        Store store(signedIn(), &Feature::reduce, dependencies(fakes, api), test::gtestFailure());
        store.send(Feature::AppForegrounded{});
        store.receive(toMainTab(MainTab::Dashboard{DashboardFeature::OnAppear{}}),
                      [](State& s) { std::get<MainTab::State>(s).dashboard.isLoadingAccount = true; });
        ASSERT_TRUE(service.waitForArrivals());
        if (launch) store.send(Feature::AppLaunched{}, [](State& s) { s = signedOut(); });
        else store.send(toMainTab(MainTab::Settings{SettingsFeature::LogoutConfirmed{}}), [](State& s) { s = signedOut(); });
        service.open();
        store.finish();  // the account reply is never delivered
        EXPECT_EQ(fakes->signOutCount(), 1);
    }
}

TEST(App, LinksReachTheMainTabOnlyWhileSignedIn) {
    struct Row {
        std::string url;
        std::optional<MainTab::Action> routed;
    };
    const Row rows[] = {
        {kNoteLink, MainTab::Action{MainTab::OpenDeepLink{kToken}}},
        {"https://" + DeepLinkParser::webHost() + "/stream/" + kToken, MainTab::Action{MainTab::OpenStreamDeepLink{kToken}}},
        {"tessarin://team/accept/inv-1", MainTab::Action{MainTab::OpenTeamInvite{"inv-1"}}},
        {"tessarin://compose", MainTab::Action{MainTab::OpenCompose{}}},
        {"https://elsewhere.example/note/" + kToken, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        auto fakes = std::make_shared<Fakes>();
        {
            Store store(signedOut(), &Feature::reduce, dependencies(fakes), test::gtestFailure());
            store.send(Feature::HandleURL{row.url});  // dropped, and not kept for later
            store.send(loginReply("alice"), [](State& s) { s = signedIn(); });
            receiveResume(store);
            store.finish();
        }
        Store store(signedIn(), &Feature::reduce, dependencies(fakes), test::gtestFailure());
        store.send(Feature::HandleURL{row.url});
        if (!row.routed) continue;
        State after = store.state();
        (void)MainTab::reduce(std::get<MainTab::State>(after), *row.routed, Dependencies::test());
        store.receive(toMainTab(*row.routed), [&](State& s) { s = after; });
        if (std::holds_alternative<MainTab::OpenStreamDeepLink>(*row.routed)) {
            store.receive(toMainTab(MainTab::StreamsTab{StreamsTabFeature::OpenDeepLink{kToken}}), [&](State& s) {
                (void)StreamsTabFeature::reduce(std::get<MainTab::State>(s).streamsTab,
                                                StreamsTabFeature::OpenDeepLink{kToken}, Dependencies::test());
            });
        }
        store.finish();
    }
}

// What a notification leads to: nothing, an account reload, a note link or a stream.
enum class Outcome { nothing, reload, note, stream };

TEST(App, PushRoutingTable) {
    const json stream = {{"type", "stream_activity"}};
    auto with = [](json info, const char* key, json value) {
        info[key] = std::move(value);
        return info;
    };
    struct Row {
        std::string name;
        json userInfo;
        Outcome received;
        Outcome tapped;
    };
    const Row rows[] = {
        {"unreadable", json::object(), Outcome::nothing, Outcome::reload},
        {"unknown type", {{"type", "bogus"}}, Outcome::nothing, Outcome::reload},
        {"credits low", {{"type", "credits_low"}}, Outcome::reload, Outcome::reload},
        {"link parses", with({{"type", "note_consumed"}}, "deepLink", kNoteLink), Outcome::reload, Outcome::note},
        {"link does not parse, stream token valid",
         with(with(stream, "deepLink", "https://elsewhere.example/x"), "streamToken", kToken), Outcome::reload,
         Outcome::stream},
        {"stream token valid", with(stream, "streamToken", kToken), Outcome::reload, Outcome::stream},
        {"stream token invalid", with(stream, "streamToken", "../x"), Outcome::reload, Outcome::reload},
        {"stream token a number", with(stream, "streamToken", 5), Outcome::reload, Outcome::reload},
        {"stream token missing", stream, Outcome::reload, Outcome::reload},
    };
    for (const auto& row : rows) {
        for (const bool tapped : {false, true}) {
            for (const bool in : {false, true}) {
                SCOPED_TRACE(row.name + (tapped ? ", tapped" : ", received") + (in ? ", signed in" : ", signed out"));
                auto fakes = std::make_shared<Fakes>();
                Store store(in ? signedIn() : signedOut(), &Feature::reduce, dependencies(fakes), test::gtestFailure());
                if (tapped) store.send(Feature::NotificationTapped{row.userInfo});
                else store.send(Feature::NotificationReceived{row.userInfo});
                const Outcome outcome = !in ? Outcome::nothing : tapped ? row.tapped : row.received;
                if (outcome == Outcome::reload) receiveReload(store);
                if (outcome == Outcome::note) {
                    store.receive(Feature::HandleURL{kNoteLink});
                    store.receive(toMainTab(MainTab::OpenDeepLink{kToken}),
                                  [](State& s) { std::get<MainTab::State>(s).deepLinkToken = kToken; });
                }
                if (outcome == Outcome::stream) {
                    store.receive(toMainTab(MainTab::OpenStreamDeepLink{kToken}), [](State& s) {
                        std::get<MainTab::State>(s).selectedTab = MainTab::State::Tab::streams;
                    });
                    store.receive(toMainTab(MainTab::StreamsTab{StreamsTabFeature::OpenDeepLink{kToken}}), [](State& s) {
                        (void)StreamsTabFeature::reduce(std::get<MainTab::State>(s).streamsTab,
                                                        StreamsTabFeature::OpenDeepLink{kToken}, Dependencies::test());
                    });
                }
                store.finish();
            }
        }
    }
}

}  // namespace app_feature_test
}  // namespace
}  // namespace tess
