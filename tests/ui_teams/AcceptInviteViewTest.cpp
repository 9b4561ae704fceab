#include "ui/teams/AcceptInviteView.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "core/store/Gate.h"
#include "tests/teams/FakeTeamService.h"
#include "tests/ui_teams/TeamScreen.h"
#include "ui/design/TessColors.h"
#include "ui/design/TextLabel.h"
#include "ui/teams/AcceptButton.h"
#include "ui/design/BarTextButton.h"

namespace tess {
namespace {
namespace accept_invite_view_test {

using Feature = AcceptInviteFeature;
using State = Feature::State;
using Screen = testing::TeamScreen<Feature, AcceptInviteView>;

const std::string kToken = "inv-5e1c7a0b9d";

TEST(AcceptInviteView, AcceptingFailingAndDeclining) {
    test::FakeTeamService service;
    Gate held;
    service.shared->accept = [held]() -> std::int64_t {
        held.wait();
        throw TessAPIError::serverError("<i>no</i>");
    };
    Screen screen(State(kToken), service.dependencies());
    screen.show();
    EXPECT_EQ(screen.view->windowTitle(), QStringLiteral("Join Team"));
    EXPECT_TRUE(screen.actions->empty());  // nothing is sent for being shown
    EXPECT_FALSE(screen.view->errorLine()->isVisible());
    screen.png("team-accept-idle");

    AcceptButton* accept = screen.view->acceptButton();
    ASSERT_TRUE(accept->tap());
    QApplication::processEvents();
    EXPECT_TRUE(accept->isBusy());
    EXPECT_FALSE(accept->isEnabled());
    EXPECT_FALSE(accept->tap());
    ASSERT_TRUE(held.waitForArrivals());
    screen.png("team-accept-accepting");
    held.open();
    screen.deliver();

    EXPECT_TRUE(accept->isEnabled());
    TextLabel* error = screen.view->errorLine();
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("<i>no</i>"));
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->color(), TessColors::error());
    screen.png("team-accept-error");

    // The token is shown nowhere on the screen.
    for (TextLabel* label : screen.view->findChildren<TextLabel*>()) {
        EXPECT_FALSE(label->text().contains(QString::fromStdString(kToken)));
    }
}

TEST(AcceptInviteView, TheAcceptLabelStaysReadableInBothStyles) {
    for (InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        EXPECT_NE(AcceptButton::labelColor().resolve(style), TessColors::primary().resolve(style));
    }
    EXPECT_EQ(AcceptButton::labelColor().resolve(InterfaceStyle::light), QColor(Qt::white));
}

TEST(AcceptInviteView, DeclineWorksWhileAccepting) {
    test::FakeTeamService service;
    Gate held;
    service.shared->accept = [held]() -> std::int64_t {
        held.wait();
        return 7;
    };
    Screen screen(State(kToken), service.dependencies());
    screen.show();
    ASSERT_TRUE(screen.view->acceptButton()->tap());
    ASSERT_TRUE(held.waitForArrivals());
    EXPECT_EQ(screen.view->declineButton()->text(), QStringLiteral("Decline"));
    ASSERT_TRUE(screen.view->declineButton()->tap());
    EXPECT_EQ(screen.count<Feature::Dismiss>(), 1);
    held.open();
    screen.deliver();
}

}  // namespace accept_invite_view_test
}  // namespace
}  // namespace tess
