// The stateful test service as the live client sees it: accounts, cookie sessions, credits and
// notes that are gone after their last view.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/models/TessAPIError.h"
#include "tests/api/LiveFixture.h"
#include "tests/support/StatefulService.h"

namespace tess {
namespace {
namespace stateful_service_test {

using test::StatefulService;

// One device: its own cookie session and client, aimed at the service.
struct Device {
    explicit Device(const StatefulService& service)
        : session(std::make_shared<PinnedSession>("localhost",
                                                  std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
                                                  test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10))),
          api(APIClient::makeLive(service.origin(), session)) {}
    std::shared_ptr<PinnedSession> session;
    APIClient api;
};

TessAPIError::Kind kindOf(const std::function<void()>& call) {
    const test::Failure failure = test::failureOf(call);
    const auto* api = std::get_if<TessAPIError>(&failure);
    if (!api) {
        ADD_FAILURE() << "expected a service error, got " << test::describe(failure);
        return TessAPIError::Kind::networkError;
    }
    return api->kind();
}

CreateNoteRequest noteRequest(std::string tokenId, std::int64_t maxViews = 1) {
    CreateNoteRequest request;
    request.tokenId = std::move(tokenId);
    request.encryptedContent = "00112233445566778899aabbccddeeff0011";
    request.iv = "0102030405060708090a0b0c";
    request.maxViews = maxViews;
    request.title = "keys";
    request.expiresIn = 24;
    request.noteType = "text";
    return request;
}

const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kFull = kId + "fedcba9876543210fedcba9876543210";

TEST(StatefulService, RegisterSignsInSignOutEndsTheSessionAndTheShownPasswordSignsInAgain) {
    StatefulService service;
    Device device(service);
    const RegisterResponse made = device.api.register_(RegisterRequest("zoe", std::nullopt), {});
    const std::string& password = made.password.str();
    EXPECT_EQ(made.username, "zoe");
    EXPECT_EQ(made.freeCredits, StatefulService::kFreeCredits);
    EXPECT_GE(password.size(), 12u);
    EXPECT_EQ(device.api.account({}).freeCredits, StatefulService::kFreeCredits);

    device.api.logout({});
    EXPECT_EQ(service.sessionCount(), 0u);
    EXPECT_EQ(kindOf([&] { device.api.account({}); }), TessAPIError::Kind::notAuthenticated);

    struct Case {
        std::string username, password;
        bool signsIn;
    };
    for (const Case& c : {Case{"zoe", password + "x", false}, Case{"zoey", password, false},
                          Case{"zoe", password, true}}) {
        SCOPED_TRACE(c.username);
        const test::Failure failure = test::failureOf([&] { device.api.login(LoginRequest{c.username, c.password}, {}); });
        EXPECT_EQ(std::holds_alternative<std::monostate>(failure), c.signsIn) << test::describe(failure);
    }
    EXPECT_EQ(device.api.account({}).totalCredits(), StatefulService::kFreeCredits);

    // A second device has no session until it signs in; its sign-out leaves the first one's.
    Device other(service);
    EXPECT_EQ(kindOf([&] { other.api.account({}); }), TessAPIError::Kind::notAuthenticated);
    other.api.login(LoginRequest{"zoe", password}, {});
    other.api.logout({});
    EXPECT_EQ(device.api.account({}).totalCredits(), StatefulService::kFreeCredits);
}

TEST(StatefulService, RegistrationRefusesTakenAndMalformedNames) {
    StatefulService service;
    Device device(service);
    device.api.register_(RegisterRequest("zoe", std::string("z@example.net")), {});
    for (const std::string& name : std::vector<std::string>{"zoe", "z", "zoe smith", std::string(31, 'a')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kindOf([&] { device.api.register_(RegisterRequest(name, std::nullopt), {}); }),
                  TessAPIError::Kind::serverError);
    }
}

TEST(StatefulService, ANoteIsReadByAnyoneOnceThenGoneAndCostsACredit) {
    StatefulService service;
    Device author(service);
    Device reader(service);
    EXPECT_EQ(kindOf([&] { author.api.createNote(noteRequest(kId), {}); }), TessAPIError::Kind::notAuthenticated);
    author.api.register_(RegisterRequest("zoe", std::nullopt), {});

    const CreateNoteResponse created = author.api.createNote(noteRequest(kId), {});
    EXPECT_TRUE(created.success);
    EXPECT_FALSE(created.expiresAt.empty());
    const AccountResponse account = author.api.account({});
    EXPECT_EQ(account.freeCredits, StatefulService::kFreeCredits - 1);
    ASSERT_EQ(account.notes.size(), 1u);
    EXPECT_EQ(account.notes[0].tokenId, kId);
    EXPECT_TRUE(account.notes[0].isActive());

    const NoteMetaResponse meta = reader.api.getNoteMeta(kFull, {});
    EXPECT_EQ(meta, (NoteMetaResponse{"keys", 1, 0, false}));
    const NoteRevealResponse revealed = reader.api.revealNote(kFull, {});
    EXPECT_EQ(revealed.encryptedContent, noteRequest(kId).encryptedContent);
    EXPECT_EQ(revealed.iv, noteRequest(kId).iv);
    EXPECT_TRUE(revealed.destroyed);
    EXPECT_EQ(service.storedNoteCount(), 0u);

    EXPECT_EQ(kindOf([&] { reader.api.revealNote(kFull, {}); }), TessAPIError::Kind::gone);
    EXPECT_EQ(kindOf([&] { reader.api.getNoteMeta(kFull, {}); }), TessAPIError::Kind::gone);
    EXPECT_EQ(kindOf([&] { reader.api.revealNote(std::string(64, 'a'), {}); }), TessAPIError::Kind::notFound);
    EXPECT_TRUE(author.api.account({}).notes.empty());
    // A used-up token is never taken again.
    EXPECT_EQ(kindOf([&] { author.api.createNote(noteRequest(kId), {}); }), TessAPIError::Kind::serverError);
}

TEST(StatefulService, ANoteOfTwoViewsSurvivesTheFirstAndCreditsRunOut) {
    StatefulService service;
    Device device(service);
    device.api.register_(RegisterRequest("zoe", std::nullopt), {});
    device.api.createNote(noteRequest(kId, 2), {});
    EXPECT_FALSE(device.api.revealNote(kFull, {}).destroyed);
    EXPECT_EQ(device.api.getNoteMeta(kFull, {}).viewCount, 1);
    EXPECT_TRUE(device.api.revealNote(kFull, {}).destroyed);

    for (std::int64_t n = 1; n < StatefulService::kFreeCredits; ++n) {
        device.api.createNote(noteRequest(std::string(31, 'b') + char('0' + n)), {});
    }
    EXPECT_EQ(device.api.account({}).totalCredits(), 0);
    const test::Failure failure = test::failureOf([&] { device.api.createNote(noteRequest(std::string(32, 'c')), {}); });
    EXPECT_EQ(std::get<TessAPIError>(failure), TessAPIError::serverError("Insufficient credits"));
}

TEST(StatefulService, SelfSendFillsTheSendersInboxOnly) {
    StatefulService service;
    Device zoe(service);
    Device max(service);
    zoe.api.register_(RegisterRequest("zoe", std::nullopt), {});
    max.api.register_(RegisterRequest("max", std::nullopt), {});
    EXPECT_TRUE(zoe.api.selfInbox({}).empty());
    zoe.api.selfSend(kFull, std::string("keys"), {});
    const auto inbox = zoe.api.selfInbox({});
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].token, kFull);
    EXPECT_EQ(inbox[0].title, "keys");
    EXPECT_TRUE(max.api.selfInbox({}).empty());
}

}  // namespace stateful_service_test
}  // namespace
}  // namespace tess
