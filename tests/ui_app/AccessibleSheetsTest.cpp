#include <QApplication>
#include <QAccessible>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/AccessibleTree.h"
#include "ui/app/MainTabView.h"
#include "ui/app/SheetDialog.h"
#include "ui/design/FirstFocus.h"
#include "ui/design/RowListView.h"

namespace tess {
namespace {
namespace accessible_sheets_test {

using testing::MainTabScreen;

testing::UseProbe probeOf(MainTabScreen& screen) {
    return {[&screen](bool hold) { *screen.held = hold; }, [&screen] { return screen.mark(); },
            [&screen](std::size_t from, std::size_t middle, std::size_t to) {
                const auto& sent = *screen.actions;
                return middle - from == to - middle &&
                       std::equal(sent.begin() + static_cast<std::ptrdiff_t>(from),
                                  sent.begin() + static_cast<std::ptrdiff_t>(middle),
                                  sent.begin() + static_cast<std::ptrdiff_t>(middle));
            }};
}

// Each face of every sheet is, to a screen reader, a dialog named by its title whose controls say
// what they are, are named in words and do through their actions what their clicks do.
TEST(AccessibleSheets, EveryFaceOfEverySheetReadsAsItsControls) {
    testing::sheet_walk::walkEverySheetFace([](MainTabScreen& screen, QDialog& dialog, const std::string& sheet,
                                               const std::string& face) {
        const std::string name = sheet + "-" + face;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&dialog);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Dialog) << name;
        EXPECT_FALSE(dialog.windowTitle().isEmpty()) << name;
        EXPECT_EQ(iface->text(QAccessible::Name), dialog.windowTitle()) << name;
        testing::UseProbe probe = probeOf(screen);
        // The compose sheet the dashboard opens keeps a store of its own; the scanner closes itself.
        probe.holds = sheet != "dashboard-compose" && sheet != "scanner";
        testing::expectEveryControlAccessible(dialog, name, probe);
    });
}

// The signed-in screen's own pages, each tab in turn.
TEST(AccessibleSheets, EveryTabOfTheSignedInScreenReadsAsItsControls) {
    using Tab = MainTabFeature::State::Tab;
    for (const Tab tab : {Tab::notes, Tab::chat, Tab::streams, Tab::vault, Tab::settings}) {
        MainTabScreen screen(MainTabScreen::withTeam());
        screen.send(MainTabFeature::Binding::set(&MainTabFeature::State::selectedTab, tab));
        QApplication::processEvents();
        testing::expectEveryControlAccessible(*screen.view, "tab " + std::to_string(static_cast<int>(tab)),
                                              probeOf(screen));
    }
}

// Every sheet opens with the focus on a control a reader can name (its first field, its list, its
// first control below the bar), never on a container; Created Notes on its list once it has rows.
TEST(AccessibleSheets, EverySheetOpensWithTheFocusOnANamedControl) {
    for (const testing::sheet_walk::SheetCase& c : testing::sheet_walk::sheetCases()) {
        if (!c.sheet) continue;
        SCOPED_TRACE(c.name);
        MainTabScreen screen(MainTabScreen::withTeam());
        QApplication::setActiveWindow(screen.view.get());
        c.open(screen);
        QApplication::processEvents();
        QPointer<SheetDialog> sheet = screen.view->sheet(*c.sheet);
        ASSERT_NE(sheet, nullptr);
        QApplication::setActiveWindow(sheet);
        if (*c.sheet == MainTabView::Sheet::history) {
            testing::sheet_walk::historyFaces().at(1).show(screen, *sheet);
        }
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the focus is nowhere";
        EXPECT_EQ(focus->window(), sheet.data());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
        ASSERT_NE(iface, nullptr);
        const QAccessible::Role role = iface->role();
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << "role " << role;
        for (const QAccessible::Role container : {QAccessible::Client, QAccessible::Grouping, QAccessible::Pane,
                                                  QAccessible::Dialog, QAccessible::Window}) {
            EXPECT_NE(role, container) << "a container has the focus";
        }
        // The bar's button only where the sheet has no control of its own (Help Guide).
        if (FirstFocus::control(*sheet->content()) != nullptr) {
            EXPECT_NE(focus, screen.view->sheetButton(*c.sheet)) << "Return would close it by chance";
        }
        if (*c.sheet == MainTabView::Sheet::history) {
            EXPECT_NE(dynamic_cast<RowListView*>(focus), nullptr) << "Created Notes starts on its list";
        }
    }
}

}  // namespace accessible_sheets_test
}  // namespace
}  // namespace tess
