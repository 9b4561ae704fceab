#include "ui/design/ScreenBar.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "tests/ui_notes/BarReach.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {
namespace screen_bar_test {

using testing::barReach;
using testing::clickInBar;
using testing::rectInBar;

// A bar at the top of a phone-wide window, as the screens hold theirs.
struct BarWindow {
    BarWindow() {
        bar = new ScreenBar(QStringLiteral("Created Notes"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        layout->addStretch(1);
        window.resize(390, 200);
    }
    void show() {
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
    ScreenBar* bar;
};

enum class End { leading, trailing };

TEST(ScreenBar, AControlThatAppearsLateIsPlacedInsideTheBarAndTakesClicks) {
    struct Row {
        const char* name;
        End end;
        // Runs after the control was set and hidden; ends with the control shown.
        std::function<void(BarWindow&, QWidget&)> appear;
    };
    const std::vector<Row> rows = {
        {"shown while the bar is on screen", End::trailing,
         [](BarWindow& w, QWidget& c) {
             w.show();
             c.show();
         }},
        {"shown while the bar is hidden, then the bar shown", End::trailing,
         [](BarWindow& w, QWidget& c) {
             w.show();
             w.bar->hide();
             c.show();
             w.bar->show();
         }},
        {"shown before the window first appears", End::trailing,
         [](BarWindow& w, QWidget& c) {
             c.show();
             w.show();
         }},
        {"leading, shown while the bar is on screen", End::leading,
         [](BarWindow& w, QWidget& c) {
             w.show();
             c.show();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BarWindow w;
        int taps = 0;
        auto* control = new BarTextButton(QStringLiteral("Clear All"), TessFont::caption(), TessColors::error(),
                                          [&taps] { ++taps; });
        row.end == End::trailing ? w.bar->setTrailing(control) : w.bar->setLeading(control);
        control->hide();  // as a screen does until its list has rows
        row.appear(w, *control);
        QApplication::processEvents();
        ASSERT_EQ(w.bar->width(), 390);
        EXPECT_EQ(barReach(*w.bar, *control), "");
        const QRect placed = rectInBar(*w.bar, *control);
        if (row.end == End::trailing) {
            EXPECT_EQ(placed.right() + 1, 390 - ScreenBar::kSidePadding);
        } else {
            EXPECT_EQ(placed.left(), ScreenBar::kSidePadding);
        }
        clickInBar(*w.bar, *control);
        EXPECT_EQ(taps, 1);
    }
}

TEST(ScreenBar, EndsFollowTheirControlsSizeAndTheGroupsShownChildren) {
    BarWindow w;
    auto* label = new QLabel(QStringLiteral("Done"));
    w.bar->setLeading(label);
    auto* tools = new QWidget;
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(14);
    std::vector<SymbolButton*> buttons;
    for (const char* symbol : {"doc.on.doc", "terminal", "xmark.circle"}) {
        buttons.push_back(new SymbolButton(QString::fromLatin1(symbol), TessColors::onSurfaceVar(), 20, [] {}));
        toolsLayout->addWidget(buttons.back());
    }
    buttons[0]->hide();
    w.bar->setTrailing(tools);
    w.show();
    const int twoWide = tools->width();

    // A child of the group appears: the group grows leftwards and stays at the trailing edge.
    buttons[0]->show();
    QApplication::processEvents();
    EXPECT_GT(tools->width(), twoWide);
    EXPECT_EQ(rectInBar(*w.bar, *tools).right() + 1, 390 - ScreenBar::kSidePadding);
    for (SymbolButton* button : buttons) EXPECT_EQ(barReach(*w.bar, *button), "");

    // Another disappears: still at the trailing edge, and the others still reachable.
    buttons[2]->hide();
    QApplication::processEvents();
    EXPECT_EQ(rectInBar(*w.bar, *tools).right() + 1, 390 - ScreenBar::kSidePadding);
    EXPECT_EQ(barReach(*w.bar, *buttons[0]), "");
    EXPECT_EQ(barReach(*w.bar, *buttons[1]), "");

    // A text that grows widens its control in place.
    label->setText(QStringLiteral("Done and dusted"));
    QApplication::processEvents();
    EXPECT_EQ(label->width(), label->sizeHint().width());
    EXPECT_EQ(barReach(*w.bar, *label), "");
}

TEST(ScreenBar, ALongTitleEndsWithAnEllipsisBetweenTheControls) {
    BarWindow w;
    w.bar->setLeading(new BarTextButton(QStringLiteral("Done"), TessFont::body(), TessColors::onSurfaceVar(), [] {}));
    w.bar->setTrailing(new SymbolButton(QStringLiteral("plus"), TessColors::primary(), 20, [] {}));
    w.bar->setTitle(QStringLiteral("Deploys of the north-western region, night shift, second attempt"));
    w.show();
    const TextLabel* title = w.bar->titleLabel();
    const QStringList lines = title->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026))) << lines.front().toStdString();
    EXPECT_FALSE(title->geometry().intersects(w.bar->leading()->geometry()));
    EXPECT_FALSE(title->geometry().intersects(w.bar->trailing()->geometry()));

    // A title that fits is shown whole.
    w.bar->setTitle(QStringLiteral("Streams"));
    QApplication::processEvents();
    EXPECT_EQ(title->lines(), QStringList{QStringLiteral("Streams")});

    w.bar->setTitle(QStringLiteral("Deploys of the north-western region, night shift, second attempt"));
    QApplication::processEvents();
    const QImage picture = w.bar->grab().toImage();
    picture.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("ScreenBar-long-title.png")));
    // The bar is dark in every look: its ground is the dark surface.
    EXPECT_EQ(picture.pixelColor(2, 2), TessColors::surface().resolve(InterfaceStyle::dark));
}

}  // namespace screen_bar_test
}  // namespace
}  // namespace tess
