#include "ui/app/MainTabView.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/BuildConfig.h"
#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/ColumnCheck.h"
#include "tests/ui_design/ControlReach.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/ChatTabView.h"
#include "ui/app/ComposeSheetContent.h"
#include "ui/app/DashboardView.h"
#include "ui/app/RevealSheetContent.h"
#include "ui/app/SheetDialog.h"
#include "ui/app/TabBar.h"
#include "ui/app/TabBarItem.h"
#include "ui/notes/NoteComposeView.h"
#include "ui/streams/StreamsTabView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessSecondaryButton.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace main_tab_view_test {

using testing::MainTabScreen;
using testing::waitUntil;
using Feature = MainTabFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Tab = State::Tab;
using Sheet = MainTabView::Sheet;

using testing::sheet_walk::kNoteToken;
using testing::sheet_walk::kStreamToken;
using testing::sheet_walk::SheetCase;
using testing::sheet_walk::sheetCases;

bool contains(const std::vector<Action>& actions, const Action& wanted) {
    return std::find(actions.begin(), actions.end(), wanted) != actions.end();
}

int countOf(const std::vector<Action>& actions, const Action& wanted) {
    return static_cast<int>(std::count(actions.begin(), actions.end(), wanted));
}

const Action kDashboardAppear = Feature::Dashboard{DashboardFeature::OnAppear{}};
const Action kCreateStream = Feature::StreamsTab{StreamsTabFeature::CreateTapped{}};

QString sharedText(const ShareDialog& dialog) { return dialog.sharedTextView()->toPlainText(); }

void png(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    testing::savePng(widget, name);
}

TEST(MainTabView, TabsInOrderWithTheirFacesAndTheDarkLook) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    EXPECT_EQ(InterfaceStyleSource::styleFor(&view), InterfaceStyle::dark);
    const struct {
        Tab tab;
        const char* title;
        const char* symbol;
        const char* face;
    } tabs[] = {
        {Tab::notes, "Notes", "house", "maintab-notes"},
        {Tab::chat, "Chat", "bubble.left.and.bubble.right", "maintab-chat"},
        {Tab::streams, "Streams", "sensor.tag.radiowaves.forward", "maintab-streams"},
        {Tab::vault, "Vault", "shield", "maintab-vault"},
        {Tab::settings, "Settings", "gearshape", "maintab-settings"},
    };
    ASSERT_EQ(view.tabBar()->count(), 5);
    // Taps go through the store and the page follows the state.
    for (const auto& t : tabs) {
        const int index = static_cast<int>(t.tab);
        TabBarItem& item = *view.tabBar()->item(index);
        EXPECT_EQ(item.title(), t.title);
        EXPECT_EQ(item.symbol(), t.symbol);
        const std::size_t start = screen.mark();
        ASSERT_TRUE(item.tap()) << t.title;
        const auto sent = screen.sentSince(start);
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(sent.front() == Action(Binding::set(&State::selectedTab, t.tab))) << t.title;
        EXPECT_EQ(screen.state().selectedTab, t.tab);
        EXPECT_EQ(view.currentTab(), t.tab);
        EXPECT_TRUE(view.page(t.tab)->isVisible());
        EXPECT_EQ(view.tabBar()->selected(), index);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(view.tabBar()->item(i)->isSelected(), i == index);
        png(view, t.face);
    }
}

TEST(MainTabView, TheReducersTabChangeSwitchesThePage) {
    MainTabScreen screen;
    screen.send(Feature::OpenStreamDeepLink{kStreamToken});
    EXPECT_EQ(screen.view->currentTab(), Tab::streams);
    EXPECT_EQ(screen.view->tabBar()->selected(), static_cast<int>(Tab::streams));
    screen.send(Binding::set(&State::selectedTab, Tab::vault));
    EXPECT_EQ(screen.view->currentTab(), Tab::vault);
}

TEST(MainTabView, ChatJoinEndsOnStreamsAndCreateStaysOnChat) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::chat))->tap());

    std::size_t start = screen.mark();
    ASSERT_TRUE(view.chatTab()->createButton()->tap());
    auto sent = screen.sentSince(start);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.front() == kCreateStream);
    EXPECT_EQ(screen.state().selectedTab, Tab::chat);
    EXPECT_EQ(view.currentTab(), Tab::chat);
    EXPECT_TRUE(screen.state().streamsTab.showingCreate);
    screen.send(Feature::StreamsTab{StreamsTabFeature::DismissCreate{}});

    start = screen.mark();
    testing::typeInto(view.chatTab()->field()->editor(), QString::fromStdString(kStreamToken));
    ASSERT_TRUE(view.chatTab()->joinButton()->tap());
    sent = screen.sentSince(start);
    EXPECT_TRUE(contains(sent, Feature::OpenStreamDeepLink{kStreamToken}));
    EXPECT_EQ(screen.state().selectedTab, Tab::streams);
    EXPECT_EQ(view.currentTab(), Tab::streams);
}

TEST(MainTabView, NewStreamSelectsStreamsAndAsksForTheCreationSheet) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    const std::size_t start = screen.mark();
    ASSERT_TRUE(view.dashboard()->newStreamCard()->tap());
    const auto sent = screen.sentSince(start);
    EXPECT_TRUE(contains(sent, Binding::set(&State::selectedTab, Tab::streams)));
    EXPECT_TRUE(contains(sent, kCreateStream));
    EXPECT_EQ(view.currentTab(), Tab::streams);
    EXPECT_TRUE(screen.state().streamsTab.showingCreate);
}

TEST(MainTabView, TheDashboardAppearsWhenItsPageBecomesCurrent) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 1);  // shown on the notes tab
    std::size_t start = screen.mark();
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::vault))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 0);
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::notes))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 1);
    // Tapping the tab already shown is no new appearance.
    start = screen.mark();
    ASSERT_TRUE(view.tabBar()->item(static_cast<int>(Tab::notes))->tap());
    EXPECT_EQ(countOf(screen.sentSince(start), kDashboardAppear), 0);
}

TEST(MainTabView, ADashboardOffTheNotesTabAppearsOnlyOnceSelected) {
    State initial("ada");
    initial.selectedTab = Tab::settings;
    MainTabScreen screen(initial);
    EXPECT_EQ(screen.view->currentTab(), Tab::settings);
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 0);
    screen.send(Binding::set(&State::selectedTab, Tab::notes));
    EXPECT_EQ(countOf(*screen.actions, kDashboardAppear), 1);
}

QDialog* dialogOf(MainTabView& view, const SheetCase& c) {
    if (c.sheet) return view.sheet(*c.sheet);
    return view.shareDialog();
}

TEST(MainTabView, EverySheetClosesByItsButtonOrTheWindowWithItsAction) {
    for (const SheetCase& c : sheetCases()) {
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byButton ? " button" : " window"));
            MainTabScreen screen(MainTabScreen::withTeam());
            MainTabView& view = *screen.view;
            c.open(screen);
            ASSERT_TRUE(c.shown(screen.state()));
            QPointer<QDialog> dialog = dialogOf(view, c);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(InterfaceStyleSource::styleFor(dialog), InterfaceStyle::dark);
            if (byButton) png(*dialog, std::string("maintab-sheet-") + c.name);

            const std::size_t start = screen.mark();
            if (!byButton) {
                dialog->close();
            } else if (c.sheet) {
                BarTextButton* button = view.sheetButton(*c.sheet);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), c.title);
                EXPECT_TRUE(button->isVisible());
                ASSERT_TRUE(button->tap());
            } else {
                view.shareDialog()->cancelButton()->click();
            }
            const auto sent = screen.sentSince(start);
            ASSERT_FALSE(sent.empty());
            EXPECT_TRUE(sent.front() == (byButton ? c.buttonAction : c.swipeAction));
            EXPECT_FALSE(c.shown(screen.state()));
            ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
            EXPECT_EQ(dialogOf(view, c), nullptr);
            // Each way of closing says so once.
            const Action once = byButton ? c.buttonAction : c.swipeAction;
            EXPECT_EQ(countOf(screen.sentSince(start), once), 1);
            // A swipe of a flag sheet only clears the flag: the button's action is not sent.
            if (!byButton && !(c.buttonAction == c.swipeAction)) {
                EXPECT_FALSE(contains(screen.sentSince(start), c.buttonAction));
            }
        }
    }
}

// Every sheet takes the main window's least size, at which each of its faces keeps every control
// in view or a scroll away, with no two controls or texts over one another and no text cut; at the
// size of the window it covers too, and over a window maximised on a large screen, where its
// content keeps the readable column, centred, and its ground spans the sheet.
TEST(MainTabView, AtTheirSmallestAndWidestEverySheetsControlsCanBeReached) {
    testing::sheet_walk::walkEverySheetFace([](MainTabScreen& screen, QDialog& dialog, const std::string& sheet,
                                      const std::string& face) {
        EXPECT_EQ(dialog.minimumSize(), SheetWindow::kMinimumSize);
        const QSize covered = screen.view->size();
        EXPECT_EQ(dialog.size(), covered) << "over the window it was opened from";
        const QSize wide(1920, 1080);
        const struct {
            QSize size;
            const char* name;
        } sizes[] = {{QSize(1, 1), "smallest"}, {covered, "covering"}, {wide, "maximised"}};
        for (const auto& size : sizes) {
            if (size.size == wide) {
                // Over the window as it is maximised, the sheet follows it.
                screen.view->resize(wide);
                QApplication::processEvents();
                EXPECT_EQ(dialog.size(), wide) << "over the window it was opened from";
            }
            dialog.resize(size.size);
            QApplication::processEvents();
            ASSERT_TRUE(testing::waitForFadesToEnd(dialog));
            if (size.size == QSize(1, 1)) {
                EXPECT_EQ(dialog.size(), SheetWindow::kMinimumSize) << "no smaller than its least";
            }
            const std::string name = sheet + "-" + face + " " + size.name;
            testing::expectEveryControlReachable(dialog, name);
            testing::expectNothingOverlapsOrIsCut(dialog, name);
            testing::expectTheWheelScrollsEachLongPage(dialog, name);
            png(dialog, std::string("maintab-") + size.name + "-" + sheet + "-" + face);
            if (size.size == wide && sheet != "scanner") {
                testing::expectContentInTheColumn(dialog, name);
                // The ground beside the column is the screen's, from edge to edge (the QR sheet's
                // is a grouped background of its own).
                const QImage picture = dialog.grab().toImage();
                const int y = dialog.height() * 2 / 3;
                const QColor ground = picture.pixelColor(testing::columnOf(dialog).left() - 8, y);
                if (sheet != "note-qr") {
                    EXPECT_EQ(ground, TessColors::surface().resolve(&dialog)) << name;
                }
                EXPECT_EQ(picture.pixelColor(2, y), ground) << name << ": the ground at the left edge";
                EXPECT_EQ(picture.pixelColor(dialog.width() - 3, y), ground) << name << ": at the right edge";
            }
        }
        screen.view->resize(covered);
    });
}

TEST(MainTabView, TheTeamSheetsBarEndsALongTeamNameWithAnEllipsis) {
    State state = MainTabScreen::withTeam();
    state.settings.teamName = "The night shift of the north-western region, second floor";
    MainTabScreen screen(state);
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    SheetDialog* sheet = screen.view->sheet(Sheet::teamManage);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->bar(), nullptr);
    QApplication::processEvents();
    const ScreenBar& bar = *sheet->bar();
    EXPECT_EQ(bar.title(), QString::fromStdString(*state.settings.teamName));
    const QStringList lines = bar.titleLabel()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith("The night"));
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026))) << lines.front().toStdString();
    EXPECT_FALSE(bar.titleLabel()->geometry().intersects(bar.leading()->geometry()));
    png(*sheet, "maintab-sheet-team-manage-long-name");
}

TEST(MainTabView, ASheetTheReducerClearedClosesWithoutAWord) {
    MainTabScreen screen(MainTabScreen::withTeam());
    MainTabView& view = *screen.view;
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    QPointer<SheetDialog> sheet = view.sheet(Sheet::teamManage);
    ASSERT_NE(sheet, nullptr);
    const std::size_t start = screen.mark();
    screen.send(Feature::TeamManage{TeamFeature::Dismiss{}});
    EXPECT_FALSE(screen.state().teamManage.has_value());
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // The account load started on showing may land meanwhile; no dismissal is sent.
    const auto sent = screen.sentSince(start);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.front() == Action(Feature::TeamManage{TeamFeature::Dismiss{}}));
    EXPECT_FALSE(contains(sent, Feature::DismissTeamManage{}));
}

TEST(MainTabView, ShareShowsTheWebOriginForTextThatIsNoLinkAndFollowsANewLink) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    screen.send(Binding::set(&State::shareURL, std::string()));
    QPointer<ShareDialog> first = view.shareDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sharedText(*first), QString::fromUtf8(build::kWebOrigin));

    const std::size_t start = screen.mark();
    const std::string link = std::string(build::kWebOrigin) + "/note/" + kNoteToken;
    screen.send(Binding::set(&State::shareURL, link));
    ASSERT_NE(view.shareDialog(), nullptr);
    EXPECT_NE(view.shareDialog(), first.data());
    EXPECT_EQ(sharedText(*view.shareDialog()), QString::fromStdString(link));
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_FALSE(contains(screen.sentSince(start), Feature::DismissShareSheet{}));
    EXPECT_EQ(screen.state().shareURL, link);
    // The same link again keeps the dialog.
    QPointer<ShareDialog> second = view.shareDialog();
    screen.send(Binding::set(&State::shareURL, link));
    EXPECT_EQ(view.shareDialog(), second.data());
}

TEST(MainTabView, ANewNoteTokenGivesTheRevealSheetAFreshStore) {
    MainTabScreen screen;
    MainTabView& view = *screen.view;
    screen.send(Feature::OpenDeepLink{kNoteToken});
    QPointer<SheetDialog> first = view.sheet(Sheet::reveal);
    ASSERT_NE(first, nullptr);
    auto* content = qobject_cast<RevealSheetContent*>(first->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->store().state().fullToken, kNoteToken);
    ASSERT_TRUE(waitUntil([&] { return screen.metaCalls->taken().size() == 1; }));

    const std::string other(64, 'c');
    const std::size_t start = screen.mark();
    screen.send(Feature::OpenDeepLink{other});
    SheetDialog* second = view.sheet(Sheet::reveal);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    auto* fresh = qobject_cast<RevealSheetContent*>(second->content());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->store().state().fullToken, other);
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return screen.metaCalls->taken().size() == 2; }));
    EXPECT_EQ(screen.metaCalls->taken().back(), other);
    EXPECT_FALSE(contains(screen.sentSince(start), Feature::DismissDeepLink{}));
}

TEST(MainTabView, LeavingTheScreenTakesItsSheetsAlongWithoutAWord) {
    MainTabScreen screen(MainTabScreen::withTeam());
    screen.send(Binding::set(&State::shareURL, std::string(build::kWebOrigin) + "/note/" + kNoteToken));
    screen.send(Feature::OpenDeepLink{kNoteToken});
    screen.send(Feature::Settings{SettingsFeature::ViewTeamTapped{}});
    QPointer<ShareDialog> share = screen.view->shareDialog();
    QPointer<SheetDialog> reveal = screen.view->sheet(Sheet::reveal);
    QPointer<SheetDialog> team = screen.view->sheet(Sheet::teamManage);
    ASSERT_TRUE(share && reveal && team);
    const std::size_t start = screen.mark();
    screen.view.reset();
    QApplication::processEvents();
    // The link with its secret is not left on screen, and the state is the main tab's to change.
    EXPECT_TRUE(share.isNull());
    EXPECT_TRUE(reveal.isNull());
    EXPECT_TRUE(team.isNull());
    const auto sent = screen.sentSince(start);
    EXPECT_FALSE(contains(sent, Feature::DismissShareSheet{}));
    EXPECT_FALSE(contains(sent, Feature::DismissDeepLink{}));
    EXPECT_FALSE(contains(sent, Feature::DismissTeamManage{}));
}

}  // namespace main_tab_view_test
}  // namespace
}  // namespace tess
