#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui_design/FocusPage.h"
#include "tests/ui_design/UiTestSupport.h"
#include "ui/app/ActionCard.h"
#include "ui/app/CardButton.h"
#include "ui/app/TabBarItem.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
namespace card_focus_ring_test {

using testing::FocusPage;
using testing::near;

struct Case {
    const char* name;
    std::function<QWidget*(std::function<void()> action)> make;
};

std::vector<Case> cases() {
    return {
        {"action-card",
         [](std::function<void()> action) {
             return new ActionCard("lock.fill", "NEW NOTE", "AES-256-GCM", TessColors::primary(), std::move(action));
         }},
        {"card-button",
         [](std::function<void()> action) {
             auto* card = new CardButton(std::move(action), ChamferedCard{});
             card->setFixedSize(200, 64);
             return card;
         }},
        {"tab-bar-item",
         [](std::function<void()> action) {
             return new TabBarItem("Notes", "lock.fill", TessColors::primary(), std::move(action));
         }},
    };
}

TEST(CardFocusRing, TabMarksTheCardInBothLooksAClickDoesNotAndSpaceActivates) {
    for (const Case& test : cases()) {
        for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
            const QString look = style == InterfaceStyle::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(test.name) + " " + look.toStdString());
            int taps = 0;
            QWidget* control = test.make([&] { ++taps; });
            FocusPage page(control, style);
            const QColor accent = TessColors::primary().resolve(control);
            const QPoint ring(1, control->height() / 2);
            const QImage plain = page.controlFace();

            page.tabIntoControl();
            ASSERT_TRUE(control->hasFocus());
            const QImage keyboard = page.controlFace();
            keyboard.save(QDir(testing::artifactFolder()).filePath(QStringLiteral("focus-%1-%2.png").arg(test.name, look)));
            EXPECT_TRUE(near(keyboard.pixelColor(ring), accent)) << keyboard.pixelColor(ring).name().toStdString();
            EXPECT_FALSE(near(plain.pixelColor(ring), accent, 24)) << plain.pixelColor(ring).name().toStdString();

            testing::pressKey(control, Qt::Key_Space);
            EXPECT_EQ(taps, 1);

            page.restFocus();
            page.clickControl();
            // Reached by Tab only: a click leaves the focus where typing goes on.
            EXPECT_FALSE(control->hasFocus());
            EXPECT_EQ(taps, 2);
            EXPECT_TRUE(page.controlFace() == plain) << "a click leaves the card as it was";
        }
    }
}

}  // namespace card_focus_ring_test
}  // namespace
}  // namespace tess
