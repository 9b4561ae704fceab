#include "core/models/APIErrorResponse.h"
#include "core/models/AccountResponse.h"
#include "core/models/AccountTeamInfo.h"
#include "core/models/LoginRequest.h"
#include "core/models/LoginResponse.h"
#include "core/models/RegisterRequest.h"
#include "core/models/RegisterResponse.h"
#include "core/models/User.h"

#include "core/BuildConfig.h"
#include "core/foundation/StrictJson.h"
#include "core/models/ExpiryRules.h"
#include "tests/models/DecodeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tess {
namespace {
namespace account_records_test {

using testing::runDecodeTable;

constexpr const char* kSubscription = R"("subscription":{"tier":"credits"})";

// An account reply of the given fields followed by a valid subscription.
std::string account(const std::string& fields) { return "{" + fields + kSubscription + "}"; }

TEST(AccountResponse, Decoding) {
    runDecodeTable<AccountResponse>({
        {"minimal", account(R"("credits":3,"notes":[],)"), {}},
        {"unknown keys", account(R"("credits":3,"notes":[],"extra":{"x":1},)"), {}},
        {"credits missing", account(R"("notes":[],)"), "credits"},
        {"freeCredits as text", account(R"("credits":3,"freeCredits":"5","notes":[],)"), "freeCredits"},
        {"apiKey as number", account(R"("credits":3,"apiKey":7,"notes":[],)"), "apiKey"},
        {"notes missing", account(R"("credits":3,)"), "notes"},
        {"bad note", account(R"("credits":3,"notes":[{"token_id":"a"}],)"), "notes[0].max_views"},
        {"subscription missing", R"({"credits":3,"notes":[]})", "subscription"},
        {"unknown tier", R"({"credits":3,"notes":[],"subscription":{"tier":"gold"}})", "subscription.tier"},
        {"team null", account(R"("credits":3,"notes":[],"team":null,)"), {}},
        {"incomplete team", account(R"("credits":3,"notes":[],"team":{"id":1,"name":"n"},)"), "team.role"},
        {"team role as display text", account(R"("credits":3,"notes":[],"team":{"id":1,"name":"n","role":"Owner"},)"),
         "team.role"},
        {"first failure in key order", R"({"credits":"3","freeCredits":"5"})", "credits"},
    });

    for (const char* freeCredits : {"", R"("freeCredits":null,)"}) {
        const auto reply =
            AccountResponse::fromJson(parseJson(account(std::string(R"("credits":3,)") + freeCredits + R"("notes":[],)")));
        EXPECT_EQ(reply.freeCredits, 0);
        EXPECT_EQ(reply.totalCredits(), 3);
        EXPECT_EQ(reply.apiKey, std::nullopt);
        EXPECT_EQ(reply.team, std::nullopt);
    }

    const auto full = AccountResponse::fromJson(parseJson(R"({
        "credits": 3, "freeCredits": 5, "apiKey": "k",
        "notes": [{"token_id":"a","max_views":1,"view_count":0,"expires_at":"e"}],
        "subscription": {"tier":"pro","status":"active"},
        "team": {"id": 9, "name": "Ops", "role": "admin"}})"));
    EXPECT_EQ(full, (AccountResponse{3, 5, "k", {Note{"a", std::nullopt, 1, 0, "e", std::nullopt}},
                                     SubscriptionInfo{SubscriptionTier::pro, "active", std::nullopt},
                                     AccountTeamInfo{9, "Ops", TeamRole::admin}}));
    EXPECT_EQ(full.totalCredits(), 8);
}

TEST(AccountResponse, EncodingWritesFreeCreditsAlwaysAndOptionalsOnlyWhenPresent) {
    const auto reply =
        AccountResponse::fromJson(parseJson(account(R"("credits":3,"notes":[],)")));
    const auto json = reply.toJson();
    EXPECT_EQ(json.at("freeCredits"), 0);
    EXPECT_FALSE(json.contains("apiKey"));
    EXPECT_FALSE(json.contains("team"));
    EXPECT_EQ(AccountResponse::fromJson(json), reply);

    const AccountResponse full{1, 2, "k", {Note{"a", "t", 1, 0, "e", "c"}}, {SubscriptionTier::unlimited, {}, "r"},
                               AccountTeamInfo{4, "T", TeamRole::owner}};
    EXPECT_EQ(full.toJson().at("notes").at(0).at("token_id"), "a");
    EXPECT_EQ(AccountResponse::fromJson(full.toJson()), full);
}

TEST(AccountResponse, TotalCreditsSaturates) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Row {
        std::int64_t credits, freeCredits, total;
    };
    for (const Row& row : {Row{3, 5, 8}, Row{kMax, 1, kMax}, Row{kMax, kMax, kMax}, Row{kMin, -1, kMin},
                           Row{-2, 5, 3}}) {
        AccountResponse reply;
        reply.credits = row.credits;
        reply.freeCredits = row.freeCredits;
        EXPECT_EQ(reply.totalCredits(), row.total) << row.credits << " + " << row.freeCredits;
    }
}

TEST(SignInRecords, Decoding) {
    runDecodeTable<LoginResponse>({
        {"success false still decodes", R"({"success":false,"username":"u"})", {}},
        {"success missing", R"({"username":"u"})", "success"},
        {"success as text", R"({"success":"true","username":"u"})", "success"},
    });
    runDecodeTable<RegisterResponse>({
        {"complete", R"({"success":true,"username":"u","password":"p","freeCredits":10})", {}},
        {"freeCredits missing", R"({"success":true,"username":"u","password":"p"})", "freeCredits"},
        {"password null", R"({"success":true,"username":"u","password":null,"freeCredits":10})", "password"},
    });
    runDecodeTable<APIErrorResponse>({
        {"error text", R"({"error":"Invalid credentials"})", {}},
        {"error missing", R"({"message":"x"})", "error"},
        {"error as number", R"({"error":500})", "error"},
    });
    runDecodeTable<User>({
        {"teamId null, no teamRole", R"({"id":1,"username":"u","credits":0,"teamId":null})", {}},
        {"unknown teamRole", R"({"id":1,"username":"u","credits":0,"teamRole":"boss"})", "teamRole"},
        {"teamRole null", R"({"id":1,"username":"u","credits":0,"teamRole":null})", {}},
        {"credits missing", R"({"id":1,"username":"u"})", "credits"},
    });
    const auto user = User::fromJson(parseJson(R"({"id":1,"username":"u","credits":0,"teamId":null})"));
    EXPECT_EQ(user, (User{1, "u", 0, std::nullopt, std::nullopt, std::nullopt}));
    const User member{2, "m", 5, "k", 3, TeamRole::member};
    EXPECT_EQ(User::fromJson(member.toJson()), member);
    EXPECT_EQ(LoginRequest::fromJson(LoginRequest{"u", "p"}.toJson()), (LoginRequest{"u", "p"}));
    EXPECT_EQ(LoginRequest({"u", "p"}).toJson(), parseJson(R"({"username":"u","password":"p"})"));
}

TEST(RegisterRequest, TimestampLiesTheFixedOffsetBeforeBuilding) {
    const auto before = static_cast<std::int64_t>(currentUnixTime() * 1000.0);
    const RegisterRequest request("alice", std::nullopt);
    const auto after = static_cast<std::int64_t>(currentUnixTime() * 1000.0);
    EXPECT_GE(request.ts(), before - build::kRegistrationTimeOffsetMs);
    EXPECT_LE(request.ts(), after - build::kRegistrationTimeOffsetMs);
    EXPECT_GT(build::kRegistrationTimeOffsetMs, 0);

    const auto json = request.toJson();
    EXPECT_EQ(json, (nlohmann::json{{"username", "alice"}, {"_ts", request.ts()}}));
    EXPECT_EQ(request.toJson(), json);  // encoding again sends the same _ts
    EXPECT_EQ(RegisterRequest::fromJson(json), request);

    const RegisterRequest withEmail("bob", "bob@example.org");
    EXPECT_EQ(withEmail.toJson().at("email"), "bob@example.org");
}

}  // namespace account_records_test
}  // namespace
}  // namespace tess
