#include "ui/design/FrameTicker.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

#include "UiTestSupport.h"
#include "tests/support/EventLoopSpin.h"
#include "ui/design/ActivitySpinner.h"

namespace tess {
namespace {
namespace frame_ticker_test {

using namespace std::chrono_literals;

TEST(FrameTicker, PacesFramesAtTheDisplaysRateAndNeverAbove60) {
    struct Case {
        qreal refreshRate;
        int minimumIntervalMs;
        int interval;
    };
    const Case cases[] = {
        {60, 0, 17},  {144, 0, 17}, {240, 0, 17}, {30, 0, 34},  {50, 0, 20},
        {0, 0, 17},   {-1, 0, 17},  {60, 83, 83}, {24, 83, 83}, {1e-9, 0, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameTicker::intervalFor(c.refreshRate, c.minimumIntervalMs), c.interval)
            << c.refreshRate << " Hz, at least " << c.minimumIntervalMs << " ms";
    }
}

// A window with one widget that draws a spinner and one that owns a ticker.
struct Window {
    QWidget window;
    QWidget* spinning = new QWidget;
    ActivitySpinner* spinner = new ActivitySpinner(spinning);
    QWidget* animated = new QWidget;
    int ticks = 0;
    FrameTicker* ticker = new FrameTicker(animated, [this](qint64) { ++ticks; });

    Window() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(spinning);
        column->addWidget(animated);
        window.resize(200, 200);
    }
};

// Ways the window leaves the screen and comes back.
struct Away {
    const char* name;
    std::function<void(QWidget&)> leave;
    std::function<void(QWidget&)> back;
};

const Away kAways[] = {
    {"minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
    {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
};

TEST(FrameTicker, HoldsWhileTheWindowIsMinimisedOrHiddenAndGoesOnWhereItStoppedWhenShown) {
    for (const Away& away : kAways) {
        SCOPED_TRACE(away.name);
        Window w;
        w.ticker->setWanted(true);
        w.spinner->setRunning(true);
        EXPECT_FALSE(w.ticker->isTicking());   // not yet on screen
        EXPECT_FALSE(w.spinner->isTicking());
        w.window.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.ticker->isTicking());
        EXPECT_TRUE(w.spinner->isTicking());
        ASSERT_TRUE(testing::spinUntil([&] { return w.ticks >= 3 && w.ticker->elapsedMs() > 0; }, 30s));

        away.leave(w.window);
        QApplication::processEvents();
        EXPECT_FALSE(w.ticker->isTicking());
        EXPECT_FALSE(w.spinner->isTicking());
        EXPECT_TRUE(w.ticker->isWanted());
        EXPECT_TRUE(w.spinner->isRunning());   // it goes on once shown again
        const int ticks = w.ticks;
        const qint64 elapsed = w.ticker->elapsedMs();
        testing::spinFor(300ms);
        EXPECT_EQ(w.ticks, ticks);
        EXPECT_EQ(w.ticker->elapsedMs(), elapsed);

        away.back(w.window);
        QApplication::processEvents();
        EXPECT_TRUE(w.ticker->isTicking());
        EXPECT_TRUE(w.spinner->isTicking());
        ASSERT_TRUE(testing::spinUntil([&] { return w.ticks > ticks; }, 30s));
        EXPECT_GE(w.ticker->elapsedMs(), elapsed);
    }
}

TEST(FrameTicker, TicksOnlyWhileWanted) {
    Window w;
    w.window.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.ticker->isTicking());
    EXPECT_FALSE(w.spinner->isTicking());
    w.ticker->setWanted(true);
    w.spinner->setRunning(true);
    EXPECT_TRUE(w.ticker->isTicking());
    EXPECT_TRUE(w.spinner->isTicking());
    w.ticker->setWanted(false);
    w.spinner->setRunning(false);
    EXPECT_FALSE(w.ticker->isTicking());
    EXPECT_FALSE(w.spinner->isTicking());
    w.spinning->hide();   // a hidden widget's spinner stays still even when asked to run
    w.spinner->setRunning(true);
    EXPECT_FALSE(w.spinner->isTicking());
    w.spinning->show();
    EXPECT_TRUE(w.spinner->isTicking());
}

}  // namespace frame_ticker_test
}  // namespace
}  // namespace tess
