#include "core/api/APIClient.h"
#include "core/api/RequestPath.h"
#include "core/foundation/JsonError.h"
#include "core/foundation/Unimplemented.h"
#include "core/models/TessAPIError.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "core/BuildConfig.h"

namespace tess {
namespace {

TEST(APIClientMock, AnswersWithTheFixedSamples) {
    const APIClient& c = APIClient::mock();
    const std::string origin = build::kWebOrigin;
    EXPECT_EQ(c.login({"x", "y"}, {}), (LoginResponse{true, "demo"}));
    EXPECT_EQ(c.register_(RegisterRequest("user1", std::nullopt), {}),
              (RegisterResponse{true, "user1", "stub-assigned-key", 5}));
    AccountResponse account = c.account({});
    EXPECT_EQ(account.credits, 10);
    EXPECT_EQ(account.freeCredits, 10);
    EXPECT_EQ(account.totalCredits(), 20);
    EXPECT_EQ(account.apiKey, "ts_fake_tok");
    EXPECT_TRUE(account.notes.empty());
    EXPECT_EQ(account.subscription, (SubscriptionInfo{SubscriptionTier::credits, std::nullopt, std::nullopt}));
    EXPECT_EQ(account.team, std::nullopt);
    EXPECT_EQ(c.createNote({}, {}), (CreateNoteResponse{true, "2026-03-01 00:00:00", origin}));
    EXPECT_EQ(c.getNoteMeta("t", {}), (NoteMetaResponse{"Test Note", 1, 0, false}));
    EXPECT_EQ(c.revealNote("t", {}),
              (NoteRevealResponse{"Test", "Hello, tess.", std::nullopt, std::nullopt, 1, 1, true}));
    EXPECT_EQ(c.createStream({}, {}), (CreateStreamResponse{true, "2026-03-01 00:00:00", origin, "broadcast"}));
    EXPECT_NO_THROW(c.writeMessage("t", {}, std::nullopt, {}));
    EXPECT_NO_THROW(c.closeStream("t", {}));
    EXPECT_NO_THROW(c.selfSend("t", std::nullopt, {}));
    EXPECT_NO_THROW(c.logout({}));
    EXPECT_TRUE(c.selfInbox({}).empty());
    EXPECT_EQ(c.createCryptoOrder({}, {}), (CreateCryptoOrderResponse{"mock-order-id", "0xMockAddress", "polygon",
                                                                      "USDT", 5.0, "5.000000", 100,
                                                                      "2026-03-01T00:00:00Z"}));
    EXPECT_EQ(c.submitTx({}, {}), (SubmitTxResponse{true, 110, 100, std::nullopt}));
    AlchemyInitiateResponse ramp = c.initiateAlchemyPay({}, {});
    EXPECT_EQ(ramp.purchaseId, 42);
    EXPECT_TRUE(ramp.url.ends_with("/?mock=1")) << ramp.url;
    EXPECT_TRUE(c.subscribeCheckout("pro", {}).ends_with("/mock"));
    EXPECT_EQ(c.subscriptionStatus({}), (SubscriptionInfo{SubscriptionTier::credits, std::nullopt, std::nullopt}));
    EXPECT_TRUE(c.subscriptionPortal({}).ends_with("/mock"));
    EXPECT_EQ(c.verifyAppleIAP("jws", {}), (AppleIAPResponse{50, 150, std::nullopt}));
    EXPECT_EQ(c.createTeam("Ops", "ops", {}), (Team{1, "Ops", "ops"}));
    EXPECT_EQ(c.teamMembers(9, {}), TeamMembersResponse{});
    EXPECT_NO_THROW(c.inviteTeamMember(1, "a@b.c", "admin", {}));
    EXPECT_NO_THROW(c.removeTeamMember(1, 2, {}));
    EXPECT_EQ(c.acceptTeamInvite("inv", {}), 1);
    EXPECT_NO_THROW(c.registerAPNsToken("dev", {}));
    EXPECT_EQ(c.vaultUpload("t", "n", "f", BodySource::fromBytes("abc"), {}),
              (VaultUploadResponse{origin + "/vault/mock-token", 2}));
    EXPECT_TRUE(c.vaultItems({}).empty());
}

TEST(APIClientMock, IsOneValueThatAnswersConcurrentlyAndAlike) {
    EXPECT_EQ(&APIClient::mock(), &APIClient::mock());
    EXPECT_EQ(APIClient::testValue().account({}), APIClient::mock().account({}));
    std::vector<std::future<AccountResponse>> calls;
    for (int i = 0; i < 8; ++i) {
        calls.push_back(std::async(std::launch::async, [] { return APIClient::mock().account({}); }));
    }
    for (auto& call : calls) EXPECT_EQ(call.get(), APIClient::mock().account({}));
}

TEST(APIClientRecord, OperationsAreReplacedOneAtATime) {
    APIClient copy = APIClient::mock();
    copy.createTeam = [](const std::string&, const std::string&, std::stop_token) { return Team{7, "x", "y"}; };
    EXPECT_EQ(copy.createTeam("a", "b", {}), (Team{7, "x", "y"}));
    EXPECT_EQ(APIClient::mock().createTeam("a", "b", {}), (Team{1, "a", "b"}));
    EXPECT_EQ(copy.acceptTeamInvite("t", {}), 1);
    EXPECT_EQ(APIClient::dependencyKey, "apiClient");
}

TEST(APIClientRecord, UnimplementedValueReportsTheOperation) {
    std::string reported;
    auto previous = setUnimplementedHandler([&](std::string_view what) { reported = what; });
    APIClient c = APIClient::unimplementedValue();
    EXPECT_THROW(c.selfSend("t", std::nullopt, {}), UnimplementedDependency);
    EXPECT_EQ(reported, "apiClient.selfSend");
    EXPECT_THROW(c.register_(RegisterRequest("u", std::nullopt), {}), UnimplementedDependency);
    EXPECT_EQ(reported, "apiClient.register");
    setUnimplementedHandler(previous);
}

TEST(ClientRecords, JsonForms) {
    CreateNoteRequest note{"a", "b", "c", 1, std::nullopt, 24, "secure", true};
    EXPECT_EQ(note.toJson().size(), 7u);
    EXPECT_FALSE(note.toJson().contains("title"));
    note.title = "T";
    EXPECT_EQ(note.toJson().size(), 8u);
    EXPECT_EQ(CreateNoteRequest::fromJson(note.toJson()), note);

    CreateStreamRequest stream{"a", std::nullopt, 3600, "chat"};
    EXPECT_EQ(stream.toJson(), (nlohmann::json{{"tokenId", "a"}, {"ttl", 3600}, {"mode", "chat"}}));

    EXPECT_EQ(CreateStreamResponse::fromJson({{"success", true}, {"expiresAt", "e"}, {"siteUrl", "s"}}).mode,
              std::nullopt);
    EXPECT_EQ(CreateStreamResponse::fromJson({{"success", true}, {"expiresAt", "e"}, {"siteUrl", "s"}, {"mode", nullptr}})
                  .mode,
              std::nullopt);
    EXPECT_EQ((WriteMessageRequest{"e", "i"}.toJson()), (nlohmann::json{{"encryptedContent", "e"}, {"iv", "i"}}));
    EXPECT_EQ(TeamMembersResponse::fromJson({{"members", nlohmann::json::array()}, {"pendingInvites", nlohmann::json::array()}}),
              TeamMembersResponse{});

    const std::vector<std::pair<const char*, std::function<void()>>> failing = {
        {"note reply without siteUrl", [] { CreateNoteResponse::fromJson({{"success", true}, {"expiresAt", "e"}}); }},
        {"note reply with a text success",
         [] { CreateNoteResponse::fromJson({{"success", "yes"}, {"expiresAt", "e"}, {"siteUrl", "s"}}); }},
        {"members without pendingInvites",
         [] { TeamMembersResponse::fromJson({{"members", nlohmann::json::array()}}); }},
        {"stream reply with a null required key",
         [] { CreateStreamResponse::fromJson({{"success", true}, {"expiresAt", nullptr}, {"siteUrl", "s"}}); }},
        {"note request with a fractional maxViews",
         [] {
             CreateNoteRequest::fromJson({{"tokenId", "a"}, {"encryptedContent", "b"}, {"iv", "c"}, {"maxViews", 1.5},
                                          {"expiresIn", 1}, {"noteType", "secure"}, {"hasPassword", false}});
         }},
    };
    for (const auto& [name, call] : failing) {
        EXPECT_THROW(call(), JsonError) << name;
    }
}

TEST(RequestPath, EncodesEverythingButUnreservedCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab12", "ab12"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a/b", "a%2Fb"},
        {"?#&=+ %", "%3F%23%26%3D%2B%20%25"},
        {"...", "..."},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& [raw, encoded] : cases) {
        EXPECT_EQ(pathSegment(raw), encoded) << raw;
        EXPECT_EQ(queryValue(raw), encoded) << raw;
    }
    for (const std::string refused : {"", ".", ".."}) {
        EXPECT_THROW(pathSegment(refused), TessAPIError) << refused;
    }
    EXPECT_EQ(queryValue(""), "");
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

TEST(ProcessWideValues, AreMadeOnceEvenWhenAskedForConcurrently) {
    std::vector<std::future<std::pair<const PinnedSession*, const APIClient*>>> reads;
    for (int i = 0; i < 8; ++i) {
        reads.push_back(std::async(std::launch::async, [] {
            return std::make_pair(static_cast<const PinnedSession*>(PinnedSession::shared().get()), &APIClient::live());
        }));
    }
    const auto first = reads.front().get();
    for (std::size_t i = 1; i < reads.size(); ++i) EXPECT_EQ(reads[i].get(), first);
    const std::string origin = build::kWebOrigin;
    EXPECT_EQ("https://" + PinnedSession::shared()->host(), origin);
}

}  // namespace
}  // namespace tess

#include "core/store/Dependencies.h"

namespace tess {
namespace {

static_assert(DependencyClient<APIClient>);

TEST(APIClientRegistration, TestModeGivesTheSamplesAndASetValueWins) {
    Dependencies deps = Dependencies::test();
    EXPECT_EQ(deps.get<APIClient>().login({"a", "b"}, {}).username, "demo");
    APIClient replaced = APIClient::mock();
    replaced.login = [](const LoginRequest& request, std::stop_token) { return LoginResponse{true, request.username}; };
    deps.set(replaced);
    EXPECT_EQ(deps.get<APIClient>().login({"ada", "b"}, {}).username, "ada");
}

}  // namespace
}  // namespace tess
