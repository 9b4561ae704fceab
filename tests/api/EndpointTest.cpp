#include "tests/api/LiveFixture.h"

#include <functional>
#include <string>

namespace tess {
namespace {
namespace endpoint_test {

using test::Failure;
using test::failureOf;
using test::ScriptedReply;

struct EndpointCase {
    const char* name;
    std::function<void(const APIClient&)> call;   // also checks what the operation returned
    std::string method;
    std::string target;
    std::optional<nlohmann::json> body;            // nullopt: no body and no Content-Type
    std::string reply;
};

class EndpointTest : public test::LiveFixture {};

TEST_F(EndpointTest, EveryOperationSendsItsMethodPathAndBody) {
    const CreateNoteRequest note{"a1", "c0ffee", "0011", 3, std::nullopt, 24, "secure", false};
    const CreateStreamRequest stream{"b2", "Room", 3600, "chat"};
    const RegisterRequest registration("newbie", std::nullopt);
    const std::string item = R"({"token":"t1","created_at":"2025-01-01 00:00:00"})";
    const std::string vaultItem =
        R"({"tokenId":"v1","sizeBytes":5,"expiresAt":"2025-01-02","createdAt":"2025-01-01"})";

    const std::vector<EndpointCase> cases = {
        {"login",
         [](const APIClient& c) { EXPECT_EQ(c.login({"ada", "pw"}, {}), (LoginResponse{true, "ada"})); },
         "POST", "/api/login", nlohmann::json{{"username", "ada"}, {"password", "pw"}},
         R"({"success":true,"username":"ada"})"},
        {"register",
         [&](const APIClient& c) {
             EXPECT_EQ(c.register_(registration, {}).password, "generated");
         },
         "POST", "/api/register", registration.toJson(),
         R"({"success":true,"username":"newbie","password":"generated","freeCredits":5})"},
        {"account", [](const APIClient& c) { EXPECT_EQ(c.account({}).credits, 7); }, "GET", "/api/account",
         std::nullopt, R"({"credits":7,"notes":[],"subscription":{"tier":"pro"}})"},
        {"createNote", [&](const APIClient& c) { EXPECT_EQ(c.createNote(note, {}).siteUrl, "https://x"); }, "POST",
         "/api/notes", note.toJson(), R"({"success":true,"expiresAt":"later","siteUrl":"https://x"})"},
        {"getNoteMeta", [](const APIClient& c) { EXPECT_EQ(c.getNoteMeta("ab12", {}).maxViews, 2); }, "GET",
         "/api/note/ab12?meta=1", std::nullopt, R"({"maxViews":2,"viewCount":0})"},
        {"revealNote", [](const APIClient& c) { EXPECT_EQ(c.revealNote("ab12", {}).content, "hi"); }, "GET",
         "/api/note/ab12", std::nullopt, R"({"content":"hi","viewCount":1,"maxViews":1,"destroyed":true})"},
        {"createStream", [&](const APIClient& c) { EXPECT_EQ(c.createStream(stream, {}).mode, std::nullopt); },
         "POST", "/api/stream", stream.toJson(), R"({"success":true,"expiresAt":"later","siteUrl":"https://x"})"},
        {"writeMessage without access token",
         [](const APIClient& c) { c.writeMessage("ab12", {"ee", "ff"}, std::nullopt, {}); }, "POST",
         "/api/stream/ab12/write", nlohmann::json{{"encryptedContent", "ee"}, {"iv", "ff"}}, R"({"success":true})"},
        {"writeMessage with an empty access token",
         [](const APIClient& c) { c.writeMessage("ab12", {"ee", "ff"}, std::string(), {}); }, "POST",
         "/api/stream/ab12/write?at=", nlohmann::json{{"encryptedContent", "ee"}, {"iv", "ff"}},
         R"({"success":true})"},
        {"writeMessage with an access token",
         [](const APIClient& c) { c.writeMessage("ab12", {"ee", "ff"}, std::string("k9"), {}); }, "POST",
         "/api/stream/ab12/write?at=k9", nlohmann::json{{"encryptedContent", "ee"}, {"iv", "ff"}},
         R"({"success":true})"},
        {"closeStream", [](const APIClient& c) { c.closeStream("ab12", {}); }, "POST", "/api/stream/ab12/close",
         nlohmann::json::object(), R"({"success":true})"},
        {"selfSend without title", [](const APIClient& c) { c.selfSend("ab12", std::nullopt, {}); }, "POST",
         "/api/self/send", nlohmann::json{{"token", "ab12"}}, R"({"success":true})"},
        {"selfSend with title", [](const APIClient& c) { c.selfSend("ab12", std::string("Hi"), {}); }, "POST",
         "/api/self/send", nlohmann::json{{"token", "ab12"}, {"title", "Hi"}}, R"({"success":true})"},
        {"selfInbox",
         [](const APIClient& c) {
             EXPECT_EQ(c.selfInbox({}), (std::vector<SelfInboxItem>{{"t1", std::nullopt, "2025-01-01 00:00:00"}}));
         },
         "GET", "/api/self/inbox", std::nullopt, R"({"items":[)" + item + "]}"},
        {"createCryptoOrder",
         [](const APIClient& c) { EXPECT_EQ(c.createCryptoOrder({"b1", "polygon", "USDT"}, {}).credits, 100); },
         "POST", "/api/buy/crypto/create-order",
         nlohmann::json{{"bundleId", "b1"}, {"chain", "polygon"}, {"token", "USDT"}},
         R"({"orderId":"o","toAddress":"a","chain":"polygon","token":"USDT","amountUsd":5,"amount":"5","credits":100,"expiresAt":"x"})"},
        {"submitTx", [](const APIClient& c) { EXPECT_TRUE(c.submitTx({"o", "0xh"}, {}).ok); }, "POST",
         "/api/buy/crypto/submit-tx", nlohmann::json{{"orderId", "o"}, {"txHash", "0xh"}}, R"({"ok":true})"},
        {"initiateAlchemyPay",
         [](const APIClient& c) { EXPECT_EQ(c.initiateAlchemyPay({"b1", "USDT"}, {}).purchaseId, 9); }, "POST",
         "/api/buy/initiate", nlohmann::json{{"bundleId", "b1"}, {"crypto", "USDT"}},
         R"({"url":"https://ramp","purchaseId":9})"},
        {"subscribeCheckout",
         [](const APIClient& c) { EXPECT_EQ(c.subscribeCheckout("pro", {}), "not even a link"); }, "POST",
         "/api/subscribe/checkout", nlohmann::json{{"tier", "pro"}}, R"({"url":"not even a link"})"},
        {"subscriptionStatus",
         [](const APIClient& c) { EXPECT_EQ(c.subscriptionStatus({}).status, "active"); }, "GET",
         "/api/subscribe/status", std::nullopt, R"({"tier":"pro","status":"active"})"},
        {"subscriptionPortal", [](const APIClient& c) { EXPECT_EQ(c.subscriptionPortal({}), "https://portal"); },
         "POST", "/api/subscribe/portal", nlohmann::json::object(), R"({"url":"https://portal"})"},
        {"verifyAppleIAP", [](const APIClient& c) { EXPECT_EQ(c.verifyAppleIAP("jws.text", {}).newTotal, 60); },
         "POST", "/api/buy/apple/verify", nlohmann::json{{"jwsTransaction", "jws.text"}},
         R"({"creditsAdded":50,"newTotal":60})"},
        {"createTeam", [](const APIClient& c) { EXPECT_EQ(c.createTeam("Ops", "ops", {}), (Team{3, "Ops", "ops"})); },
         "POST", "/api/teams", nlohmann::json{{"name", "Ops"}, {"slug", "ops"}},
         R"({"id":3,"name":"Ops","slug":"ops"})"},
        {"teamMembers", [](const APIClient& c) { EXPECT_EQ(c.teamMembers(42, {}), TeamMembersResponse{}); }, "GET",
         "/api/teams/42/members", std::nullopt, R"({"members":[],"pendingInvites":[]})"},
        {"inviteTeamMember", [](const APIClient& c) { c.inviteTeamMember(42, "a@b.c", "admin", {}); }, "POST",
         "/api/teams/42/invite", nlohmann::json{{"email", "a@b.c"}, {"role", "admin"}}, R"({"success":true})"},
        {"removeTeamMember", [](const APIClient& c) { c.removeTeamMember(7, 19, {}); }, "DELETE",
         "/api/teams/7/members/19", std::nullopt, "not json at all"},
        {"acceptTeamInvite", [](const APIClient& c) { EXPECT_EQ(c.acceptTeamInvite("inv", {}), 5); }, "POST",
         "/api/teams/accept", nlohmann::json{{"token", "inv"}}, R"({"teamId":5})"},
        {"registerAPNsToken", [](const APIClient& c) { c.registerAPNsToken("dev", {}); }, "POST",
         "/api/apns/register", nlohmann::json{{"token", "dev"}, {"platform", "ios"}}, R"({"success":true})"},
        {"vaultItems", [](const APIClient& c) { EXPECT_EQ(c.vaultItems({}).at(0).tokenId, "v1"); }, "GET",
         "/api/vault/items", std::nullopt, R"({"items":[)" + vaultItem + "]}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.clearRequests();
        service.reply(row.method, row.target, ScriptedReply::json(200, row.reply));
        Failure failure = failureOf([&] { row.call(client); });
        EXPECT_EQ(failure, Failure{}) << test::describe(failure);
        ASSERT_FALSE(service.requests().empty());
        auto recorded = service.requests().front();
        EXPECT_EQ(recorded.method, row.method);
        EXPECT_EQ(recorded.target, row.target);
        if (row.body) {
            EXPECT_EQ(recorded.header("Content-Type"), "application/json");
            EXPECT_EQ(nlohmann::json::parse(recorded.body), *row.body);
        } else {
            EXPECT_EQ(recorded.header("Content-Type"), std::nullopt);
            EXPECT_TRUE(recorded.body.empty());
        }
    }
}

TEST_F(EndpointTest, LogoutNeverFails) {
    service.reply("POST", "/api/logout", ScriptedReply::json(500, R"({"error":"down"})"));
    EXPECT_NO_THROW(client.logout({}));
    auto recorded = service.lastRequest();
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/api/logout");
    EXPECT_EQ(recorded.header("Content-Type"), std::nullopt);
    EXPECT_TRUE(recorded.body.empty());

    int port = 0;
    {
        test::TestService closed;
        port = closed.port();
    }
    APIClient offline = APIClient::makeLive("https://localhost:" + std::to_string(port), session);
    EXPECT_NO_THROW(offline.logout({}));
}

TEST_F(EndpointTest, AcknowledgementsMustDecodeButTheirValueIsIgnored) {
    struct AckCase {
        const char* name;
        std::function<void()> call;
        std::string target;
    };
    const std::vector<AckCase> cases = {
        {"closeStream", [&] { client.closeStream("ab12", {}); }, "/api/stream/ab12/close"},
        {"writeMessage", [&] { client.writeMessage("ab12", {"e", "i"}, std::nullopt, {}); }, "/api/stream/ab12/write"},
        {"selfSend", [&] { client.selfSend("ab12", std::nullopt, {}); }, "/api/self/send"},
        {"inviteTeamMember", [&] { client.inviteTeamMember(1, "a@b.c", "member", {}); }, "/api/teams/1/invite"},
        {"registerAPNsToken", [&] { client.registerAPNsToken("dev", {}); }, "/api/apns/register"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.reply("POST", row.target, ScriptedReply::json(200, R"({"success":false})"));
        EXPECT_EQ(failureOf(row.call), Failure{});
        service.reply("POST", row.target, ScriptedReply::json(200, "{}"));
        Failure failure = failureOf(row.call);
        const auto* error = std::get_if<TessAPIError>(&failure);
        ASSERT_NE(error, nullptr) << test::describe(failure);
        EXPECT_EQ(error->kind(), TessAPIError::Kind::decodingError);
    }
}

TEST_F(EndpointTest, TokensAreEncodedAsPathSegmentsAndBadOnesAreNeverSent) {
    service.reply("GET", "/api/note/a%2Fb%3Fc%20d?meta=1", ScriptedReply::json(200, R"({"maxViews":1,"viewCount":0})"));
    EXPECT_EQ(failureOf([&] { client.getNoteMeta("a/b?c d", {}); }), Failure{});
    EXPECT_EQ(service.lastRequest().target, "/api/note/a%2Fb%3Fc%20d?meta=1");

    service.reply("POST", "/api/stream/ab12/write", ScriptedReply::json(200, R"({"success":true})"));
    client.writeMessage("ab12", {"e", "i"}, std::string("x&y=z#w"), {});
    EXPECT_EQ(service.lastRequest().target, "/api/stream/ab12/write?at=x%26y%3Dz%23w");

    service.clearRequests();
    const Failure refused = TessAPIError::networkError("Invalid request URL");
    for (const std::string bad : {"", ".", ".."}) {
        SCOPED_TRACE("token '" + bad + "'");
        EXPECT_EQ(failureOf([&] { client.getNoteMeta(bad, {}); }), refused);
        EXPECT_EQ(failureOf([&] { client.revealNote(bad, {}); }), refused);
        EXPECT_EQ(failureOf([&] { client.writeMessage(bad, {"e", "i"}, std::nullopt, {}); }), refused);
        EXPECT_EQ(failureOf([&] { client.closeStream(bad, {}); }), refused);
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(EndpointTest, ACopyWithOneOperationReplacedKeepsTheOthersLive) {
    APIClient copy = client;
    copy.createNote = [](const CreateNoteRequest&, std::stop_token) {
        return CreateNoteResponse{true, "never", "replaced"};
    };
    service.reply("GET", "/api/account", ScriptedReply::json(200, R"({"credits":1,"notes":[],"subscription":{"tier":"credits"}})"));
    EXPECT_EQ(copy.createNote({}, {}).siteUrl, "replaced");
    EXPECT_EQ(copy.account({}).credits, 1);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].target, "/api/account");
}

TEST_F(EndpointTest, FailedStatusesReachEveryKindOfOperation) {
    service.reply("GET", "/api/vault/items", ScriptedReply::json(402, R"({"error":"Top up"})"));
    service.reply("POST", "/api/stream/ab12/close", ScriptedReply::json(401, "{}"));
    service.reply("DELETE", "/api/teams/1/members/2", ScriptedReply::json(404, "{}"));
    service.reply("POST", "/api/vault/upload", ScriptedReply::json(402, R"({"error":"Top up"})"));
    EXPECT_EQ(failureOf([&] { client.vaultItems({}); }), Failure{TessAPIError::serverError("Top up")});
    EXPECT_EQ(failureOf([&] { client.closeStream("ab12", {}); }), Failure{TessAPIError::notAuthenticated()});
    EXPECT_EQ(failureOf([&] { client.removeTeamMember(1, 2, {}); }), Failure{TessAPIError::notFound()});
    EXPECT_EQ(failureOf([&] { client.vaultUpload("t", "n", "f", BodySource::fromBytes("x"), {}); }),
              Failure{TessAPIError::serverError("Top up")});
}

}  // namespace endpoint_test
}  // namespace
}  // namespace tess
