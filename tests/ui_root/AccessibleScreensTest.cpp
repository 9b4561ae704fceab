#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui_design/AccessibleTree.h"
#include "tests/ui_root/FakedApp.h"
#include "tests/ui_root/ScreenWalk.h"

namespace tess {
namespace {
namespace accessible_screens_test {

// Each screen of the application, from the sign-in screen to the lock screen, is to a screen
// reader its controls: each says what it is, is named in words and does through its action what
// its click does.
TEST(AccessibleScreens, EveryScreenReadsAsItsControls) {
    testing::FakedApp app(/*lockSwitch=*/true);
    app.start();
    const testing::UseProbe probe{
        [&app](bool hold) { *app.log.held = hold; }, [&app] { return app.log.actions->size(); },
        [&app](std::size_t from, std::size_t middle, std::size_t to) {
            const auto& sent = *app.log.actions;
            return middle - from == to - middle &&
                   std::equal(sent.begin() + static_cast<std::ptrdiff_t>(from),
                              sent.begin() + static_cast<std::ptrdiff_t>(middle),
                              sent.begin() + static_cast<std::ptrdiff_t>(middle));
        }};
    testing::walkEveryScreen(app, [&](QWidget& window, const std::string& name) {
        testing::expectEveryControlAccessible(window, name, probe);
    });
}

}  // namespace accessible_screens_test
}  // namespace
}  // namespace tess
