#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui_app/MainTabScreen.h"
#include "tests/ui_app/SheetWalk.h"
#include "tests/ui_design/AccessibleTree.h"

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

}  // namespace accessible_sheets_test
}  // namespace
}  // namespace tess
