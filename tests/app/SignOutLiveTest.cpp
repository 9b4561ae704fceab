#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/ServiceSession.h"
#include "core/app/AppFeature.h"
#include "core/platform/KeychainClient.h"
#include "core/auth/SignOutClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/SecureRandom.h"
#include "core/foundation/Sleep.h"
#include "core/platform/PurchaseStore.h"
#include "core/platform/UserDefaults.h"
#include "core/push/DeviceTokenSource.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/api/LiveFixture.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/EventFeed.h"
#include "tests/auth/SessionScript.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace sign_out_live_test {

using Feature = AppFeature;
using State = Feature::State;
using Action = Feature::Action;
using MainTab = MainTabFeature;
using test::ScriptedReply;

const std::string kFullToken = "0123456789abcdef0123456789abcdeffedcba9876543210fedcba9876543210";
const std::string kStreamPath = "/api/stream/" + kFullToken;

ScriptedReply opening(const Gate& arrived) {
    arrived.open();
    ScriptedReply reply;
    reply.hang = true;  // never answers: only cancelling ends the request
    return reply;
}

class SignOutLive : public test::LiveFixture {
protected:
    Dependencies deps() const {
        Dependencies d = Dependencies::test();
        d.set(client);
        d.set(ServiceSession::over(service.origin(), session));
        d.set(SignOutClient::make(service.origin(), session));
        d.set(CryptoEngine::live());
        d.set(SecureRandom::liveValue());
        d.set(Sleep::liveValue());
        d.set(keychain);
        d.set(UserDefaults::inMemory());
        d.set(DeviceTokenSource{[] { return std::optional<std::string>{}; }});
        PurchaseStore purchases = PurchaseStore::testValue();  // nothing to take up after a sign-in
        purchases.unfinishedTransactions = [](std::stop_token) { return std::vector<VerificationResult>{}; };
        purchases.nextUpdate = [](std::stop_token) { return std::optional<VerificationResult>{}; };
        d.set(purchases);
        return d;
    }

    // The state the reducer makes of an action; this test is about the work, not the state.
    TestStore<State, Action>::Mutation reduced(const Action& action) const {
        return [action, d = deps()](State& s) { (void)Feature::reduce(s, action, d); };
    }

    testing::TempFolder folder;
    KeychainClient keychain = KeychainClient::inMemory();
};

TEST_F(SignOutLive, SignOutEndsTheAccountLoadTheStreamFeedAndTheUploadAndDeliversNothing) {
    Gate accountArrived;
    Gate uploadArrived;
    service.handle("GET", "/api/account", [accountArrived](const test::RecordedRequest&) { return opening(accountArrived); });
    service.handle("POST", "/api/vault/upload", [uploadArrived](const test::RecordedRequest&) { return opening(uploadArrived); });
    ScriptedReply join = ScriptedReply::json(200, R"({"accessToken":"acc","mode":"chat"})");
    join.headers = {{"Set-Cookie", "sid=old; Path=/; Secure"}};
    service.reply("POST", kStreamPath + "/join", join);
    auto feed = std::make_shared<test::EventFeed>();
    service.handle("GET", kStreamPath + "/events", [feed](const test::RecordedRequest&) {
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        reply.feed = feed;
        return reply;
    });
    service.reply("POST", "/api/logout", ScriptedReply::json(200, R"({"success":true})"));
    const std::filesystem::path file = folder.path() / "report.pdf";
    testing::writeAll(file, std::string(256 * 1024, 'x'));

    TestStore<State, Action> store(MainTab::State("alice"), &Feature::reduce, deps(), test::gtestFailure());
    const Action load = Feature::Authenticated{MainTab::Dashboard{DashboardFeature::OnAppear{}}};
    store.send(load, reduced(load));
    ASSERT_TRUE(accountArrived.waitUntilOpen());

    const Action open = Feature::Authenticated{MainTab::OpenStreamDeepLink{kFullToken}};
    store.send(open, reduced(open));
    const Action link = Feature::Authenticated{MainTab::StreamsTab{StreamsTabFeature::OpenDeepLink{kFullToken}}};
    store.receive(link, reduced(link));
    const Action watch = Feature::Authenticated{MainTab::StreamsTab{StreamsTabFeature::StreamWatch{StreamWatchFeature::OnAppear{}}}};
    store.send(watch, reduced(watch));
    const Action joined = Feature::Authenticated{MainTab::StreamsTab{
        StreamsTabFeature::StreamWatch{StreamWatchFeature::SseJoined{"acc", StreamMode::chat, std::nullopt}}}};
    store.receive(joined, reduced(joined));

    const Action upload = Feature::Authenticated{MainTab::Vault{VaultFeature::FileSelected{file.string()}}};
    store.send(upload, reduced(upload));
    const Action sealing = Feature::Authenticated{MainTab::Vault{VaultFeature::UploadProgress{0.5}}};
    store.receive(sealing, reduced(sealing));
    ASSERT_TRUE(uploadArrived.waitUntilOpen());

    store.send(Feature::Authenticated{MainTab::Settings{SettingsFeature::LogoutConfirmed{}}},
               [](State& s) { s = AuthFlowFeature::State{}; });
    feed->push("id: 1\nevent: message\ndata: {}\n\n");  // arrives after the feed was closed, if at all
    store.finish();  // every request ended, nothing was delivered

    const auto logout = service.lastRequest();
    EXPECT_EQ(logout.target, "/api/logout");
    EXPECT_EQ(logout.header("Cookie"), "sid=old");
    EXPECT_TRUE(session->takeCookies().empty());  // the session carries nothing of the old user
}

// Signs in through the sign-in screen as the root sees it, from a fresh signed-out state.
void signIn(TestStore<State, Action>& store, const std::function<TestStore<State, Action>::Mutation(const Action&)>& reduced) {
    using Login = LoginFeature;
    for (const Action& typed : {Action{Feature::Unauthenticated{AuthFlowFeature::Login{Login::Binding::set(&Login::State::username, std::string("alice"))}}},
                                Action{Feature::Unauthenticated{AuthFlowFeature::Login{Login::Binding::set(&Login::State::password, std::string("pw"))}}},
                                Action{Feature::Unauthenticated{AuthFlowFeature::Login{Login::LoginTapped{}}}}}) {
        store.send(typed, reduced(typed));
    }
    const Action reply = Feature::Unauthenticated{AuthFlowFeature::Login{
        Login::LoginResponse{Result<LoginResponse, TessAPIError>::success(LoginResponse{true, "alice"})}}};
    store.receive(reply, reduced(reply));
    const Action resume = Feature::Authenticated{MainTab::Payments{PaymentsFeature::ResumeTransactions{}}};
    store.receive(resume, reduced(resume));
}

TEST_F(SignOutLive, ASignInMadeWhileTheLogoutIsHeldKeepsItsOwnCookieAndTheLogoutCarriesOnlyTheOld) {
    test::scriptSignInsAThenB(service);
    Gate held;
    test::scriptHeldLogout(service, held);
    service.reply("GET", "/api/account", ScriptedReply::json(401, R"({"error":"Not authenticated"})"));

    TestStore<State, Action> store(AuthFlowFeature::State{}, &Feature::reduce, deps(), test::gtestFailure());
    const auto reducedBy = [this](const Action& action) { return reduced(action); };
    signIn(store, reducedBy);
    store.send(Feature::Authenticated{MainTab::Settings{SettingsFeature::LogoutConfirmed{}}},
               [](State& s) { s = AuthFlowFeature::State{}; });
    ASSERT_TRUE(held.waitForArrivals());
    signIn(store, reducedBy);
    held.open();
    const Action load = Feature::Authenticated{MainTab::Dashboard{DashboardFeature::OnAppear{}}};
    store.send(load, reduced(load));
    const Action failed = Feature::Authenticated{MainTab::Dashboard{DashboardFeature::AccountResponse{
        Result<AccountResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())}}};
    store.receive(failed, reduced(failed));
    store.finish();  // the held logout ended too

    std::vector<std::string> seen;
    for (const auto& request : service.requests()) {
        seen.push_back(request.path + " " + request.header("Cookie").value_or("-"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"/api/login -", "/api/logout sid=A", "/api/login -", "/api/account sid=B"}));
}

}  // namespace sign_out_live_test
}  // namespace
}  // namespace tess
