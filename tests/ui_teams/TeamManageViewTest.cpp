#include "ui/teams/TeamManageView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/Gate.h"
#include "tests/teams/FakeTeamService.h"
#include "tests/ui_teams/TeamScreen.h"
#include "ui/design/TextLabel.h"
#include "ui/teams/ErrorAlert.h"
#include "ui/teams/InviteRow.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListSection.h"
#include "ui/teams/ListTextField.h"
#include "ui/teams/MemberRow.h"
#include "ui/teams/RemoveMemberButton.h"
#include "ui/teams/RolePicker.h"

namespace tess {
namespace {
namespace team_manage_view_test {

using Feature = TeamFeature;
using State = Feature::State;
using Screen = testing::TeamScreen<Feature, TeamManageView>;

TeamMember member(std::int64_t id, std::string name, TeamRole role) {
    return TeamMember{id, std::move(name), role, "2025-01-02 03:04:05"};
}

const TeamMembersResponse kTeam{
    {member(1, "olga", TeamRole::owner), member(2, "ada", TeamRole::admin), member(3, "ben", TeamRole::member)},
    {TeamInvite{9, "new@example.com", TeamRole::admin, "2025-02-03 04:05:06"}}};

test::FakeTeamService serviceListing(TeamMembersResponse reply) {
    test::FakeTeamService service;
    service.shared->members = [reply](std::int64_t) { return reply; };
    return service;
}

TEST(TeamManageView, WhoManagesSeesTheFormAndTheRemoveControls) {
    struct Row {
        TeamRole user;
        bool manages;
    };
    for (const Row& row : std::vector<Row>{{TeamRole::owner, true}, {TeamRole::admin, true}, {TeamRole::member, false}}) {
        const std::string role(rawValue(row.user));
        SCOPED_TRACE(role);
        Screen screen(State(7, "Ops", row.user), serviceListing(kTeam).dependencies());
        screen.show();
        screen.deliver();
        EXPECT_EQ(TeamManageView::canManage(row.user), row.manages);
        EXPECT_EQ(screen.view->inviteSection()->isVisible(), row.manages);
        const auto rows = screen.view->memberRows();
        ASSERT_EQ(rows.size(), 3u);
        for (MemberRow* memberRow : rows) {
            const bool offered = row.manages && memberRow->member().role != TeamRole::owner;
            EXPECT_EQ(memberRow->removeButton() != nullptr, offered) << memberRow->member().username;
            EXPECT_EQ(memberRow->nameLabel()->text().toStdString(), memberRow->member().username);
            EXPECT_EQ(memberRow->roleLabel()->text().toStdString(), displayName(memberRow->member().role));
        }
        EXPECT_EQ(screen.view->membersSection()->header(), QStringLiteral("Members (3)"));
        ASSERT_EQ(screen.view->inviteRows().size(), 1u);
        EXPECT_EQ(screen.view->inviteRows()[0]->detailLabel()->text(), QStringLiteral("Invited · Admin"));
        screen.png("team-manage-list-" + role);
    }
}

TEST(TeamManageView, ARemoveControlSendsTheMembersIdAtOnce) {
    test::FakeTeamService service = serviceListing(kTeam);
    Screen screen(State(7, "Ops", TeamRole::admin), service.dependencies());
    screen.show();
    screen.deliver();
    ASSERT_TRUE(screen.view->memberRows()[2]->removeButton()->tap());
    screen.deliver();
    EXPECT_EQ(screen.count<Feature::RemoveMemberTapped>(), 1);
    EXPECT_EQ(service.calls().back(), (test::FakeTeamService::Call{"remove", 7, {}, {}, 3}));
    ASSERT_EQ(screen.view->memberRows().size(), 2u);
}

TEST(TeamManageView, AnEmptyTeamShowsACountOfNoughtAndNoInvitesSection) {
    Screen screen(State(7, "Ops", TeamRole::owner), serviceListing({}).dependencies());
    screen.show();
    // Loading replaces the list and the form.
    EXPECT_TRUE(screen.view->showsLoading());
    EXPECT_FALSE(screen.view->membersSection()->isVisible());
    EXPECT_FALSE(screen.view->inviteSection()->isVisible());
    screen.png("team-manage-loading");
    screen.deliver();
    EXPECT_FALSE(screen.view->showsLoading());
    EXPECT_EQ(screen.view->membersSection()->header(), QStringLiteral("Members (0)"));
    EXPECT_TRUE(screen.view->memberRows().empty());
    EXPECT_FALSE(screen.view->invitesSection()->isVisible());
    EXPECT_TRUE(screen.view->inviteSection()->isVisible());
    screen.png("team-manage-empty");
}

TEST(TeamManageView, SendInviteIsEnabledByAnyCharacterAndDisabledWhileInviting) {
    test::FakeTeamService service = serviceListing({});
    Gate held;
    service.shared->invite = [held] { held.wait(); };
    Screen screen(State(7, "Ops", TeamRole::owner), service.dependencies());
    screen.show();
    screen.deliver();
    ListActionButton* send = screen.view->sendButton();
    EXPECT_FALSE(send->isEnabled());
    testing::typeInto(screen.view->emailField()->editor(), QStringLiteral(" "));
    EXPECT_EQ(screen.state().inviteEmail, " ");
    EXPECT_TRUE(send->isEnabled());

    testing::typeInto(screen.view->emailField()->editor(), QStringLiteral("ann@example.com"));
    screen.view->rolePicker()->setCurrentIndex(0);
    emit screen.view->rolePicker()->activated(0);
    EXPECT_EQ(screen.state().inviteRole, InviteRole::admin);
    ASSERT_TRUE(send->tap());
    QApplication::processEvents();
    EXPECT_TRUE(send->isBusy());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(send->tap());
    ASSERT_TRUE(held.waitForArrivals());
    screen.png("team-manage-inviting");
    held.open();
    screen.deliver();
    EXPECT_EQ(screen.view->emailField()->text(), QString());
    EXPECT_FALSE(send->isBusy());
    EXPECT_EQ(screen.view->rolePicker()->currentText(), QStringLiteral("Admin"));
    EXPECT_EQ(screen.count<Feature::InviteTapped>(), 1);
}

TEST(TeamManageView, MarkupInTheNameAndTheErrorShowsLiterally) {
    test::FakeTeamService service;
    service.shared->members = [](std::int64_t) -> TeamMembersResponse {
        throw TessAPIError::serverError("<i>no</i>");
    };
    Screen screen(State(7, "<b>x</b>", TeamRole::member), service.dependencies());
    EXPECT_EQ(screen.view->windowTitle(), QStringLiteral("<b>x</b>"));
    screen.show();
    screen.deliver();
    QMessageBox* box = screen.view->alert()->box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(box->text(), QStringLiteral("<i>no</i>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box->isModal() || box->windowModality() != Qt::NonModal);
    testing::savePng(*box, "team-manage-alert");
}

TEST(TeamManageView, EveryWayOfClosingTheAlertClearsTheError) {
    enum class Close { ok, escape, window };
    for (Close how : {Close::ok, Close::escape, Close::window}) {
        SCOPED_TRACE(static_cast<int>(how));
        test::FakeTeamService service;
        service.shared->members = [](std::int64_t) -> TeamMembersResponse { throw TessAPIError::rateLimited(); };
        Screen screen(State(7, "Ops", TeamRole::owner), service.dependencies());
        screen.show();
        screen.deliver();
        QMessageBox* box = screen.view->alert()->box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Too many requests. Please slow down."));
        if (how == Close::ok) {
            box->buttons()[0]->click();
        } else if (how == Close::escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->close();
        }
        QApplication::processEvents();
        EXPECT_EQ(screen.state().errorMessage, std::nullopt);
        EXPECT_EQ(screen.view->alert()->box(), nullptr);
    }
}

TEST(TeamManageView, EachShowingAsksForALoad) {
    Screen screen(State(7, "Ops", TeamRole::owner), serviceListing(kTeam).dependencies());
    screen.show();
    screen.deliver();
    screen.view->hide();
    screen.show();
    screen.deliver();
    EXPECT_EQ(screen.count<Feature::OnAppear>(), 2);
}

}  // namespace team_manage_view_test
}  // namespace
}  // namespace tess
