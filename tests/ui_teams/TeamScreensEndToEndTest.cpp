#include <QApplication>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"
#include "tests/ui_teams/TeamScreen.h"
#include "ui/teams/AcceptButton.h"
#include "ui/teams/AcceptInviteView.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListTextField.h"
#include "ui/teams/MemberRow.h"
#include "ui/teams/RemoveMemberButton.h"
#include "ui/teams/TeamManageView.h"

namespace tess {
namespace {
namespace team_screens_end_to_end_test {

// The screens over the live service client, talking TLS to the test service.
struct LiveService {
    test::TestService service;
    std::shared_ptr<PinnedSession> session = std::make_shared<PinnedSession>(
        "localhost", std::vector<std::string>{test::TestPki::shared().rsa().intermediateSpki},
        test::TestPki::shared().rsa().rootPem, std::chrono::seconds(10));

    LiveService() {
        const nlohmann::json members{
            {"members",
             {{{"id", 1}, {"username", "olga"}, {"role", "owner"}, {"joinedAt", "2025-01-02 03:04:05"}},
              {{"id", 3}, {"username", "ben"}, {"role", "member"}, {"joinedAt", "2025-01-03 03:04:05"}}}},
            {"pendingInvites", nlohmann::json::array()}};
        service.reply("GET", "/api/teams/7/members", test::ScriptedReply::json(200, members.dump()));
        service.reply("POST", "/api/teams/7/invite", test::ScriptedReply::json(200, R"({"success":true})"));
        service.reply("DELETE", "/api/teams/7/members/3", test::ScriptedReply::json(200, "{}"));
        service.reply("POST", "/api/teams/accept", test::ScriptedReply::json(200, R"({"teamId":7})"));
    }

    Dependencies dependencies() const {
        Dependencies deps = Dependencies::test();
        deps.set(APIClient::makeLive(service.origin(), session));
        return deps;
    }

    std::vector<std::pair<std::string, std::string>> requestLines() const {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const test::RecordedRequest& request : service.requests()) lines.emplace_back(request.method, request.target);
        return lines;
    }
};

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(TeamScreensEndToEnd, InviteThenReloadAndRemove) {
    LiveService live;
    testing::TeamScreen<TeamFeature, TeamManageView> screen(TeamFeature::State(7, "Ops", TeamRole::owner),
                                                            live.dependencies());
    screen.show();
    screen.deliver();
    ASSERT_EQ(screen.view->memberRows().size(), 2u);
    live.service.clearRequests();

    testing::typeInto(screen.view->emailField()->editor(), QStringLiteral(" ann@example.com\n"));
    ASSERT_TRUE(screen.view->sendButton()->tap());
    screen.deliver();
    EXPECT_EQ(live.requestLines(), (Lines{{"POST", "/api/teams/7/invite"}, {"GET", "/api/teams/7/members"}}));
    EXPECT_EQ(nlohmann::json::parse(live.service.requests()[0].body),
              (nlohmann::json{{"email", "ann@example.com"}, {"role", "member"}}));
    EXPECT_EQ(screen.state().inviteEmail, "");
    live.service.clearRequests();

    MemberRow* ben = screen.view->memberRows()[1];
    ASSERT_NE(ben->removeButton(), nullptr);
    ASSERT_TRUE(ben->removeButton()->tap());
    screen.deliver();
    EXPECT_EQ(live.requestLines(), (Lines{{"DELETE", "/api/teams/7/members/3"}}));
    EXPECT_EQ(screen.view->memberRows().size(), 1u);
}

TEST(TeamScreensEndToEnd, AcceptSendsTheTokenOnlyInTheBody) {
    LiveService live;
    const std::string token = "inv-5e1c7a0b9d";
    testing::TeamScreen<AcceptInviteFeature, AcceptInviteView> screen(AcceptInviteFeature::State(token),
                                                                      live.dependencies());
    screen.show();
    ASSERT_TRUE(screen.view->acceptButton()->tap());
    screen.deliver();
    EXPECT_EQ(live.requestLines(), (Lines{{"POST", "/api/teams/accept"}}));
    EXPECT_EQ(nlohmann::json::parse(live.service.lastRequest().body), (nlohmann::json{{"token", token}}));
    EXPECT_EQ(screen.count<AcceptInviteFeature::Accepted>(), 1);
}

}  // namespace team_screens_end_to_end_test
}  // namespace
}  // namespace tess
