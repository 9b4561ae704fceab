// The real screens and sheets used with the mouse alone, through Qt's own mouse clicks: afterwards
// no control holds the keyboard's focus (none draws a ring), the focus is on a control a reader
// names, and Space runs that control only once a key brings its ring.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/notes/NoteHistoryClient.h"
#include "core/platform/Calendar.h"
#include "core/store/Store.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/shell/GateFixture.h"
#include "tests/ui_notes/ScreenPump.h"
#include "tests/ui_root/RootWindow.h"
#include "tests/ui_root/ShellFakes.h"
#include "ui/app/ActionCard.h"
#include "ui/app/AuthFlowView.h"
#include "ui/app/DashboardView.h"
#include "ui/app/MainTabView.h"
#include "ui/app/RootView.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/auth/LoginView.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/KeyboardIntent.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/settings/SettingsView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/design/SymbolButton.h"
#include "ui/teams/CreateTeamView.h"
#include "ui/teams/ListActionButton.h"
#include "ui/teams/ListTextField.h"

namespace tess {
namespace {
namespace mouse_only_focus_test {

// What the tabs and sheets ask for as they are visited: a team made, empty lists, this month.
void answerVisits(testing::ShellFakes& fakes) {
    APIClient api = fakes.context.dependencies.get<APIClient>();
    api.createTeam = [](const std::string& name, const std::string& slug, std::stop_token) {
        return Team{7, name, slug};
    };
    api.vaultItems = [](std::stop_token) { return std::vector<VaultItem>{}; };
    api.teamMembers = [](std::int64_t, std::stop_token) { return TeamMembersResponse{}; };
    fakes.context.dependencies.set(api);
    NoteHistoryClient notes = NoteHistoryClient::testValue();
    notes.load = [] { return std::vector<LocalNote>{}; };
    notes.notices = [] { return NoteHistoryClient::Notices{}; };
    fakes.context.dependencies.set(notes);
    StreamHistoryClient streams = StreamHistoryClient::testValue();
    streams.load = [] { return std::vector<LocalStream>{}; };
    fakes.context.dependencies.set(streams);
    fakes.context.dependencies.set(Calendar::fixedOffset(std::chrono::seconds(0)));
}

// The root window on fakes that answer every visit.
struct MouseWindow : testing::RootWindow {
    MouseWindow() : RootWindow(answerVisits) {}
};

// A left click at the centre of `target`, as the window system delivers one.
void clickOn(QWidget* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible());
    // A fade that runs over the window takes the clicks until it ends.
    ASSERT_TRUE(testing::waitForFadesToEnd(*target->window()));
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    QApplication::processEvents();
}

void typeText(const QString& text) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
}

void signInByMouse(MouseWindow& w) {
    LoginView* login = w.signIn()->loginView();
    clickOn(login->usernameField()->editor());
    typeText(QStringLiteral("ada"));
    clickOn(login->passwordField()->editor());
    typeText(QStringLiteral("pw"));
    clickOn(login->signInButton());
    ASSERT_TRUE(testing::spinUntil([&] { return w.tabs() != nullptr; }));
    QApplication::processEvents();
}

void visitEveryTab(MouseWindow& w) {
    TabBar* bar = w.tabs()->tabBar();
    for (int i = 1; i < bar->count(); ++i) clickOn(bar->item(i));
    clickOn(bar->item(0));
}

QDialog* shownDialog(const std::vector<QDialog*>& besides) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && std::find(besides.begin(), besides.end(), dialog) == besides.end()) return dialog;
    }
    return nullptr;
}

// The sheet's own "Cancel" or "Done", as a user finds it.
BarTextButton* closerOf(QDialog& sheet) {
    for (BarTextButton* button : sheet.findChildren<BarTextButton*>()) {
        if (button->isVisible() && (button->text() == QStringLiteral("Cancel") || button->text() == QStringLiteral("Done"))) {
            return button;
        }
    }
    return nullptr;
}

// Opens a sheet by a click on `opener`, and closes it by a click on its Cancel or Done.
void sheetByMouse(MouseWindow& w, QWidget* opener) {
    const std::vector<QDialog*> before{shownDialog({})};
    clickOn(opener);
    QPointer<QDialog> sheet;
    ASSERT_TRUE(testing::spinUntil([&] { return (sheet = shownDialog(before)) != nullptr; })) << "no sheet opened";
    MouseWindow::activate(*sheet);
    clickOn(closerOf(*sheet));
    ASSERT_TRUE(testing::spinUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
    MouseWindow::activate(*w.view);
}

SettingsView& settingsTab(MouseWindow& w) {
    clickOn(w.tabs()->tabBar()->item(w.tabs()->tabBar()->count() - 1));
    return *w.tabs()->settings();
}

// Every widget of every window shown that holds focus a key brought.
std::vector<std::string> ringed() {
    std::vector<std::string> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            const auto* target = qobject_cast<TapTarget*>(widget);
            if (KeyboardIntent::holdsKeyboardFocus(*widget) || (target && target->showsFocusRing())) {
                found.emplace_back(widget->metaObject()->className());
            }
        }
    }
    return found;
}

bool typingField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

TEST(MouseOnlyFocus, AfterMouseOnlyJourneysNoControlIsRingedAndSpaceRunsOnlyARingedOne) {
    struct Journey {
        const char* name;
        std::function<void(MouseWindow&)> run;
    };
    const std::vector<Journey> table{
        {"sign in", [](MouseWindow& w) { signInByMouse(w); }},
        {"sign in, every tab",
         [](MouseWindow& w) {
             signInByMouse(w);
             visitEveryTab(w);
         }},
        {"the new note sheet",
         [](MouseWindow& w) {
             signInByMouse(w);
             sheetByMouse(w, w.tabs()->dashboard()->newNoteCard());
         }},
        {"the new stream sheet",
         [](MouseWindow& w) {
             signInByMouse(w);
             clickOn(w.tabs()->tabBar()->item(2));
             sheetByMouse(w, w.tabs()->streamsTab()->plusButton());
         }},
        {"the history and help sheets",
         [](MouseWindow& w) {
             signInByMouse(w);
             sheetByMouse(w, settingsTab(w).rows().history);
             sheetByMouse(w, settingsTab(w).rows().help);
         }},
        {"Create Team",
         [](MouseWindow& w) {
             signInByMouse(w);
             clickOn(settingsTab(w).rows().createTeam);
             ASSERT_TRUE(testing::spinUntil([&] { return w.tabs()->sheet(MainTabView::Sheet::createTeam) != nullptr; }));
             QPointer<SheetDialog> sheet = w.tabs()->sheet(MainTabView::Sheet::createTeam);
             MouseWindow::activate(*sheet);
             auto* create = sheet->findChild<CreateTeamView*>();
             ASSERT_NE(create, nullptr);
             clickOn(create->nameField()->editor());
             typeText(QStringLiteral("Ops"));
             clickOn(create->createButton());
             ASSERT_TRUE(testing::spinUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
             MouseWindow::activate(*w.view);
         }},
    };
    for (const Journey& journey : table) {
        SCOPED_TRACE(journey.name);
        MouseWindow window;
        journey.run(window);
        if (::testing::Test::HasFatalFailure()) return;
        QApplication::processEvents();
        const auto marks = ringed();
        EXPECT_TRUE(marks.empty()) << "ringed: " << (marks.empty() ? "" : marks.front());

        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "the focus is nowhere";
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(named, nullptr);
        EXPECT_FALSE(named->text(QAccessible::Name).isEmpty()) << target->metaObject()->className();
        auto* control = qobject_cast<TapTarget*>(target);
        if (typingField(target) || !control) continue;   // Return there is the form's own
        int taps = 0;
        control->setAction([&taps] { ++taps; });
        QTest::keyClick(control, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(taps, 0) << "Space ran the unringed " << target->metaObject()->className();
        // Tab on and back: the control rings, and Space runs it.
        QTest::keyClick(control, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control);
        EXPECT_TRUE(control->showsFocusRing()) << target->metaObject()->className();
        QTest::keyClick(control, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(taps, 1) << target->metaObject()->className();
    }
}

}  // namespace mouse_only_focus_test
}  // namespace
}  // namespace tess
