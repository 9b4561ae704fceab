#include "ui/app/SplashView.h"

#include <gtest/gtest.h>

#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"

namespace tess {
namespace {
namespace splash_view_test {

TEST(SplashView, AnimatesOnlyWhileShown) {
    testing::qtApp();
    SplashView splash;
    splash.resize(390, 844);
    EXPECT_DOUBLE_EQ(splash.shimmerPhase(), -1.0);
    EXPECT_DOUBLE_EQ(splash.iconOpacity(), 0.3);
    EXPECT_FALSE(splash.isAnimating());

    testing::showScreen(splash);
    EXPECT_TRUE(splash.isAnimating());
    ASSERT_TRUE(testing::waitUntil([&] { return splash.shimmerPhase() > -1.0 && splash.iconOpacity() > 0.3; }));
    EXPECT_LE(splash.shimmerPhase(), 2.0);
    EXPECT_LE(splash.iconOpacity(), 1.0);
    splash.hide();
    EXPECT_FALSE(splash.isAnimating());
}

TEST(SplashView, Faces) {
    testing::qtApp();
    struct Face {
        const char* name;
        qreal phase, opacity;
    };
    for (const Face& face : {Face{"start", -1.0, 0.3}, Face{"band-on-name", 0.2, 0.65}, Face{"end", 2.0, 1.0}}) {
        SplashView splash;
        splash.resize(390, 844);
        splash.freezeAt(face.phase, face.opacity);
        testing::showScreen(splash);
        EXPECT_FALSE(splash.isAnimating());
        testing::saveLightAndDarkPngs(splash, std::string("splash-") + face.name, std::string("splash-") + face.name + "-dark");
    }
}

}  // namespace splash_view_test
}  // namespace
}  // namespace tess
