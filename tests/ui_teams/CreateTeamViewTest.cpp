#include "ui/teams/CreateTeamView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/store/Gate.h"
#include "tests/teams/FakeTeamService.h"
#include "tests/ui_teams/TeamScreen.h"
#include "ui/design/WindowTitleRoom.h"
#include "ui/teams/ErrorAlert.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListSection.h"
#include "ui/teams/ListTextField.h"

namespace tess {
namespace {
namespace create_team_view_test {

using Feature = CreateTeamFeature;
using State = Feature::State;
using Screen = testing::TeamScreen<Feature, CreateTeamView>;

TEST(CreateTeamView, TypingANameFillsTheSlugAndTheNameAloneEnablesCreate) {
    test::FakeTeamService service;
    Gate held;
    service.shared->create = [held](const std::string& name, const std::string& slug) {
        held.wait();
        return Team{5, name, slug};
    };
    Screen screen(State{}, service.dependencies());
    screen.show();
    EXPECT_EQ(screen.view->windowTitle(), QStringLiteral("Create Team"));
    EXPECT_EQ(screen.view->section()->header(), QStringLiteral("New Team"));
    ListActionButton* create = screen.view->createButton();
    EXPECT_FALSE(create->isEnabled());
    screen.png("team-create-empty");

    // A slug alone does not enable it.
    testing::typeInto(screen.view->slugField()->editor(), QStringLiteral("ops"));
    EXPECT_EQ(screen.state().slug, "ops");
    EXPECT_FALSE(create->isEnabled());

    testing::typeInto(screen.view->nameField()->editor(), QStringLiteral("R&D Lab 2"));
    EXPECT_EQ(screen.view->slugField()->text(), QStringLiteral("rd-lab-2"));
    EXPECT_TRUE(create->isEnabled());
    screen.png("team-create-typed");

    ASSERT_TRUE(create->tap());
    QApplication::processEvents();
    EXPECT_TRUE(create->isBusy());
    EXPECT_FALSE(create->isEnabled());
    ASSERT_TRUE(held.waitForArrivals());
    screen.png("team-create-creating");
    held.open();
    screen.deliver();
    EXPECT_EQ(screen.count<Feature::TeamCreated>(), 1);
    EXPECT_EQ(service.calls(), (std::vector<test::FakeTeamService::Call>{{"create", 0, "R&D Lab 2", "rd-lab-2"}}));
    // Nothing is sent just for being shown.
    EXPECT_EQ(screen.count<Feature::CreateTapped>(), 1);
}

TEST(CreateTeamView, AServiceErrorShowsLiterallyInTheAlert) {
    test::FakeTeamService service;
    service.shared->create = [](const std::string&, const std::string&) -> Team {
        throw TessAPIError::serverError("<i>no</i>");
    };
    State initial;
    initial.name = "Ops";
    initial.slug = "ops";
    Screen screen(initial, service.dependencies());
    screen.show();
    ASSERT_TRUE(screen.view->createButton()->tap());
    screen.deliver();
    QMessageBox* box = screen.view->alert()->box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("<i>no</i>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    EXPECT_GE(box->width(), WindowTitleRoom::widthFor(box->windowTitle())) << "the title bar shows it whole";
    testing::savePng(*box, "team-create-alert");
    box->buttons()[0]->click();
    QApplication::processEvents();
    EXPECT_EQ(screen.state().errorMessage, std::nullopt);
    // The form keeps its texts for another try.
    EXPECT_EQ(screen.view->nameField()->text(), QStringLiteral("Ops"));
}

}  // namespace create_team_view_test
}  // namespace
}  // namespace tess
