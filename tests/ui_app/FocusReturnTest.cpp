#include <QAccessible>
#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/CardButton.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/TapTarget.h"
#include "ui/settings/SettingsView.h"
#include "ui/vault/VaultTabView.h"
#include "ui/vault/VaultUploadButton.h"

namespace tess {
namespace {
namespace focus_return_test {

using testing::MainTabScreen;
using Feature = MainTabFeature;
using State = Feature::State;
using Sheet = MainTabView::Sheet;

// A sheet opened from a control with the keyboard, then ended: where the keyboard is once the
// window it stood over has it back.
struct ReturnCase {
    std::string name;
    Sheet sheet;
    // Selects the page and gives the control that opens the sheet; the control is then pressed.
    std::function<TapTarget*(MainTabScreen&)> opener;
    // What the user does once the opener was pressed, up to the sheet showing.
    std::function<void(MainTabScreen&)> afterPress;
    std::function<void(MainTabScreen&)> end;
    std::function<QWidget*(MainTabScreen&)> expected;
};

// The Settings page of a user in no team, once the account's reply (which names one) has landed.
SettingsView& settingsTab(MainTabScreen& s) {
    s.send(Feature::Binding::set(&State::selectedTab, State::Tab::settings));
    EXPECT_TRUE(testing::waitUntil([&] { return s.state().settings.teamName.has_value(); }));
    SettingsFeature::State settings = s.state().settings;
    settings.teamId.reset();
    settings.teamName.reset();
    settings.teamRole.reset();
    s.send(Feature::Binding::set(&State::settings, settings));
    return *s.view->settings();
}

void tapSheetButton(MainTabScreen& s, Sheet sheet) { ASSERT_TRUE(s.view->sheetButton(sheet)->tap()); }

const std::vector<ReturnCase>& returnCases() {
    static const std::vector<ReturnCase> cases = {
        {"a team made: the row in place of Create a Team", Sheet::createTeam,
         [](MainTabScreen& s) { return settingsTab(s).rows().createTeam; }, {},
         [](MainTabScreen& s) {
             s.send(Feature::CreateTeam{CreateTeamFeature::TeamCreated{Team{9, "Night shift", "night-shift"}}});
         },
         [](MainTabScreen& s) -> QWidget* { return s.view->settings()->rows().manageTeam; }},
        {"Create Team cancelled: its row", Sheet::createTeam,
         [](MainTabScreen& s) { return settingsTab(s).rows().createTeam; }, {},
         [](MainTabScreen& s) { tapSheetButton(s, Sheet::createTeam); },
         [](MainTabScreen& s) -> QWidget* { return s.view->settings()->rows().createTeam; }},
        {"a note revealed from the field: the button that opened the field", Sheet::reveal,
         [](MainTabScreen& s) { return s.view->dashboard()->revealButton(); },
         [](MainTabScreen& s) {
             using Dashboard = DashboardFeature;
             s.send(Feature::Dashboard{Dashboard::Binding::set(&Dashboard::State::revealInput, testing::sheet_walk::kNoteToken)});
             s.send(Feature::Dashboard{Dashboard::RevealInputSubmitted{}});
         },
         [](MainTabScreen& s) { tapSheetButton(s, Sheet::reveal); },
         [](MainTabScreen& s) -> QWidget* { return s.view->dashboard()->revealButton(); }},
    };
    return cases;
}

TEST(FocusReturn, ASheetEndedGivesTheKeyboardBackToItsOpenerOrTheControlInItsPlace) {
    for (const ReturnCase& c : returnCases()) {
        SCOPED_TRACE(c.name);
        MainTabScreen screen;
        QWidget* window = screen.view.get();
        QApplication::setActiveWindow(window);
        TapTarget* opener = c.opener(screen);
        QApplication::processEvents();
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), opener);
        ASSERT_TRUE(opener->tap());
        QApplication::processEvents();
        if (c.afterPress) c.afterPress(screen);
        QPointer<SheetDialog> sheet;
        ASSERT_TRUE(testing::waitUntil([&] { return (sheet = screen.view->sheet(c.sheet)) != nullptr; }));
        // As the window manager does once the sheet asks for the keyboard.
        ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == sheet.data(); }));

        c.end(screen);
        ASSERT_TRUE(testing::waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
        for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, c.expected(screen))
            << "the keyboard went to "
            << (focus ? QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).toStdString() : "nothing");
        ASSERT_NE(focus, nullptr);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).isEmpty())
            << "a nameless " << focus->metaObject()->className();
    }
}

// An upload keeps the keyboard on the vault's upload button, which reads as busy meanwhile: a
// disabled button would hand its focus to the next control Qt finds, the tab bar's "Notes".
TEST(FocusReturn, AnUploadKeepsTheKeyboardOnTheVaultPage) {
    MainTabScreen screen;
    QApplication::setActiveWindow(screen.view.get());
    screen.send(Feature::Binding::set(&State::selectedTab, State::Tab::vault));
    QApplication::processEvents();
    VaultUploadButton* upload = screen.view->vaultTab()->uploadButton();
    ASSERT_NE(upload, nullptr);
    upload->setFocus(Qt::TabFocusReason);
    for (const bool uploading : {true, false}) {
        SCOPED_TRACE(uploading ? "uploading" : "uploaded");
        VaultFeature::State vault = screen.state().vault;
        vault.isUploading = uploading;
        screen.send(Feature::Binding::set(&State::vault, vault));
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), upload);
        EXPECT_EQ(bool(QAccessible::queryAccessibleInterface(upload)->state().busy), uploading);
        EXPECT_EQ(upload->tap(), !uploading) << "a tap while uploading runs nothing";
    }
}

}  // namespace focus_return_test
}  // namespace
}  // namespace tess
