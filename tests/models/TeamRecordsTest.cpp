#include "core/models/InviteRole.h"
#include "core/models/Team.h"
#include "core/models/TeamInvite.h"
#include "core/models/TeamMember.h"
#include "core/models/TeamRole.h"

#include "core/foundation/StrictJson.h"
#include "tests/models/DecodeTable.h"

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace team_records_test {

using testing::runDecodeTable;

TEST(TeamRecords, Decoding) {
    runDecodeTable<TeamMember>({
        {"complete", R"({"id":1,"username":"u","role":"owner","joinedAt":"not a date"})", {}},
        {"display text as role", R"({"id":1,"username":"u","role":"Owner","joinedAt":"j"})", "role"},
        {"unknown role", R"({"id":1,"username":"u","role":"guest","joinedAt":"j"})", "role"},
        {"role as number", R"({"id":1,"username":"u","role":0,"joinedAt":"j"})", "role"},
        {"email instead of username", R"({"id":1,"email":"e","role":"member","joinedAt":"j"})", "username"},
        {"id as text", R"({"id":"1","username":"u","role":"member","joinedAt":"j"})", "id"},
    });
    runDecodeTable<TeamInvite>({
        {"complete", R"({"id":1,"email":"e","role":"admin","invitedAt":"i"})", {}},
        {"joinedAt instead of invitedAt", R"({"id":1,"email":"e","role":"admin","joinedAt":"i"})", "invitedAt"},
        {"role before invitedAt", R"({"id":1,"email":"e","role":"x"})", "role"},
    });
    runDecodeTable<Team>({
        {"complete", R"({"id":1,"name":"n","slug":"s"})", {}},
        {"slug missing", R"({"id":1,"name":"n"})", "slug"},
        {"id null", R"({"id":null,"name":"n","slug":"s"})", "id"},
    });
    EXPECT_EQ(TeamMember::fromJson(parseJson(R"({"id":1,"username":"u","role":"owner","joinedAt":"whenever"})")),
              (TeamMember{1, "u", TeamRole::owner, "whenever"}));
}

TEST(TeamRecords, EncodeRoundTripsAndEquality) {
    const TeamMember member{3, "bob", TeamRole::admin, "2025-01-01"};
    EXPECT_EQ(member.toJson().at("role"), "admin");
    EXPECT_EQ(TeamMember::fromJson(member.toJson()), member);
    const TeamInvite invite{4, "c@example.org", TeamRole::member, "2025-01-02"};
    EXPECT_EQ(TeamInvite::fromJson(invite.toJson()), invite);
    const Team team{1, "Ops", "ops"};
    EXPECT_EQ(Team::fromJson(team.toJson()), team);
    EXPECT_NE(team, (Team{1, "Ops", "ops-2"}));
}

TEST(TeamRoles, Tables) {
    struct Row {
        TeamRole role;
        const char* raw;
        const char* name;
        bool manages;
    };
    const Row rows[] = {
        {TeamRole::owner, "owner", "Owner", true},
        {TeamRole::admin, "admin", "Admin", true},
        {TeamRole::member, "member", "Member", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rawValue(row.role), row.raw);
        EXPECT_EQ(displayName(row.role), row.name);
        EXPECT_EQ(canInvite(row.role), row.manages);
        EXPECT_EQ(canRemove(row.role), row.manages);
        EXPECT_EQ(teamRoleFromRawValue(row.raw), row.role);
        EXPECT_EQ(teamRoleFromJson(toJson(row.role)), row.role);
    }
    EXPECT_EQ(teamRoleFromRawValue("Owner"), std::nullopt);
    EXPECT_EQ(teamRoleFromRawValue(" owner"), std::nullopt);

    EXPECT_EQ(allCases<InviteRole>(), (std::array{InviteRole::admin, InviteRole::member}));
    EXPECT_EQ(displayName(InviteRole::member), "Member");
    EXPECT_EQ(displayName(InviteRole::admin), "Admin");
    EXPECT_EQ(inviteRoleFromRawValue("owner"), std::nullopt);
    EXPECT_THROW(inviteRoleFromJson(nlohmann::json("owner")), JsonError);
    EXPECT_EQ(inviteRoleFromJson(nlohmann::json("admin")), InviteRole::admin);
}

}  // namespace team_records_test
}  // namespace
}  // namespace tess
