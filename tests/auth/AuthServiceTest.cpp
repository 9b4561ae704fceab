// Sign-in, registration and sign-out against the TLS test service.
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/auth/LoginFeature.h"
#include "core/auth/RegisterFeature.h"
#include "core/auth/SignOutClient.h"
#include "core/store/Gate.h"
#include "core/store/TestStore.h"
#include "tests/auth/AuthFakes.h"
#include "tests/auth/SessionScript.h"
#include "tests/support/GTestFailure.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

namespace tess {
namespace {
namespace auth_service_test {

using test::ScriptedReply;

class AuthServiceTest : public ::testing::Test {
protected:
    test::TestService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));
    APIClient client = APIClient::makeLive(service.origin(), session);

    Dependencies deps(KeychainClient keychain, UserDefaults defaults) const {
        Dependencies d = Dependencies::test();
        d.set(client);
        d.set(std::move(keychain));
        d.set(std::move(defaults));
        return d;
    }
};

TEST_F(AuthServiceTest, ARememberedSignInSendsTheTrimmedNameAndKeepsTheExactPassword) {
    service.reply("POST", "/api/login", ScriptedReply::json(200, R"({"success":true,"username":"Alice"})"));
    KeychainClient keychain = KeychainClient::inMemory();
    UserDefaults defaults = UserDefaults::inMemory();
    using Feature = LoginFeature;
    using State = Feature::State;
    State typed;
    typed.username = " alice\t";
    typed.password = " pass word ";
    typed.rememberMe = true;
    TestStore<State, Feature::Action> store(typed, &Feature::reduce, deps(keychain, defaults), test::gtestFailure());
    store.send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
    store.receive(Feature::LoginResponse{Result<LoginResponse, TessAPIError>::success({true, "Alice"})},
                  [](State& s) { s.isLoading = false; });
    store.finish();   // remembering runs on after the outcome

    const auto sent = service.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(sent.body), (nlohmann::json{{"username", "alice"}, {"password", " pass word "}}));
    EXPECT_EQ(keychain.load("username", {}), "alice");
    EXPECT_EQ(keychain.load("password", {}), " pass word ");
    EXPECT_TRUE(defaults.boolForKey("loginRememberMe"));
}

TEST_F(AuthServiceTest, ARefusedSignInShowsTheBannerAndStoresNothing) {
    service.reply("POST", "/api/login", ScriptedReply::json(401, R"({"error":"Invalid credentials"})"));
    using Feature = LoginFeature;
    using State = Feature::State;
    State typed;
    typed.username = "alice";
    typed.password = "wrong";
    typed.rememberMe = true;
    TestStore<State, Feature::Action> store(typed, &Feature::reduce,
                                            deps(test::untouchableKeychain(), test::untouchableDefaults()),
                                            test::gtestFailure());
    store.send(Feature::LoginTapped{}, [](State& s) { s.isLoading = true; });
    store.receive(Feature::LoginResponse{Result<LoginResponse, TessAPIError>::failure(TessAPIError::notAuthenticated())},
                  [](State& s) {
                      s.isLoading = false;
                      s.errorMessage = "Please log in to continue.";
                  });
}

TEST_F(AuthServiceTest, ARegistrationWithABlankEmailSendsNoEmailKey) {
    service.reply("POST", "/api/register",
                  ScriptedReply::json(200, R"({"success":true,"username":"zoe","password":"Gen3rated!","freeCredits":5})"));
    using Feature = RegisterFeature;
    using State = Feature::State;
    State typed;
    typed.username = " zoe ";
    typed.email = "  ";
    TestStore<State, Feature::Action> store(typed, &Feature::reduce, deps(test::untouchableKeychain(),
                                                                          test::untouchableDefaults()),
                                            test::gtestFailure());
    store.send(Feature::RegisterTapped{}, [](State& s) { s.isLoading = true; });
    store.receive(Feature::RegisterResponse{Result<RegisterResponse, TessAPIError>::success(
                      {true, "zoe", "Gen3rated!", 5})},
                  [](State& s) {
                      s.isLoading = false;
                      s.registeredPassword = "Gen3rated!";
                  });
    const auto body = nlohmann::json::parse(service.lastRequest().body);
    EXPECT_EQ(body.at("username"), "zoe");
    EXPECT_FALSE(body.contains("email"));
    EXPECT_TRUE(body.at("_ts").is_number_integer());
}

TEST_F(AuthServiceTest, SignOutEndsTheOldSessionWithItsOwnCookiesOnly) {
    test::scriptSignInsAThenB(service);
    Gate held;
    test::scriptHeldLogout(service, held);
    service.reply("GET", "/api/account",
                  ScriptedReply::json(200, R"({"credits":1,"notes":[],"subscription":{"tier":"credits"}})"));

    client.login(LoginRequest{"alice", "pw"}, {});
    const SignOutClient signOut = SignOutClient::make(service.origin(), session);
    std::jthread leaving([signOut] { signOut.signOut({}); });
    ASSERT_TRUE(held.waitForArrivals());

    client.login(LoginRequest{"alice", "pw"}, {});
    EXPECT_EQ(service.lastRequest().header("Cookie"), std::nullopt);   // the old session was taken out
    held.open();
    leaving.join();

    client.account({});
    std::optional<std::string> logoutCookie;
    for (const auto& request : service.requests()) {
        if (request.path == "/api/logout") logoutCookie = request.header("Cookie");
    }
    EXPECT_EQ(logoutCookie, "sid=A");
    EXPECT_EQ(service.lastRequest().path, "/api/account");
    EXPECT_EQ(service.lastRequest().header("Cookie"), "sid=B");
}

TEST_F(AuthServiceTest, SignOutWithoutASessionSendsNothing) {
    SignOutClient::make(service.origin(), session).signOut({});
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace auth_service_test
}  // namespace
}  // namespace tess
