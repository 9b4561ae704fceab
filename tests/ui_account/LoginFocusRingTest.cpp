#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/KeychainClient.h"
#include "core/platform/UserDefaults.h"
#include "tests/ui_account/AccountScreen.h"
#include "ui/auth/LoginView.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"

namespace tess {
namespace {
namespace login_focus_ring_test {

using Feature = LoginFeature;
using State = Feature::State;
using Screen = testing::AccountScreen<Feature, LoginView>;

Dependencies deps() {
    Dependencies d = Dependencies::test();
    d.set(KeychainClient::inMemory());
    d.set(UserDefaults::inMemory());
    return d;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

void pressTab() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
    QApplication::processEvents();
}

struct Stop {
    std::string name;
    QWidget* widget;
    // Where the ring runs, in the widget's coordinates; none for a text field, whose caret is its mark.
    std::optional<QPoint> ring;
    bool accentFace = false;
};

TEST(LoginFocusRing, TabWalksTheSignInScreenTopToBottomMarkingEachControl) {
    for (const InterfaceStyle style : {InterfaceStyle::light, InterfaceStyle::dark}) {
        const std::string look = style == InterfaceStyle::dark ? "dark" : "light";
        SCOPED_TRACE(look);
        Screen screen(State{}, deps());
        LoginView& view = *screen.view;
        InterfaceStyleSource::forceStyle(&view, style);
        screen.show();
        view.activateWindow();
        QDeadlineTimer limit(30000);
        while (!view.isActiveWindow() && !limit.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(view.isActiveWindow());

        ToggleSwitch* remember = view.rememberSwitch();
        const int trackLeft = remember->width() - ToggleSwitch::kTrackSize.width();
        const std::vector<Stop> stops{
            {"password", view.passwordField()->editor(), std::nullopt},
            {"remember", remember, QPoint(trackLeft + 1, remember->height() / 2)},
            {"sign-in", view.signInButton(), QPoint(1, view.signInButton()->height() / 2), true},
            {"register", view.registerLink(), QPoint(1, view.registerLink()->height() / 2)},
        };
        view.usernameField()->editor()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QColor accent = TessColors::primary().resolve(&view);
        const QColor ground = TessColors::surface().resolve(&view);
        for (const Stop& stop : stops) {
            SCOPED_TRACE(stop.name);
            pressTab();
            ASSERT_EQ(QApplication::focusWidget(), stop.widget);
            testing::savePng(view, "login-focus-" + stop.name + "-" + look);
            if (!stop.ring) continue;
            auto* target = qobject_cast<TapTarget*>(stop.widget);
            ASSERT_NE(target, nullptr);
            EXPECT_TRUE(target->showsFocusRing());
            const QImage face = view.grab().toImage();
            const QPoint ring = stop.widget->mapTo(&view, *stop.ring);
            EXPECT_TRUE(near(face.pixelColor(ring), accent)) << face.pixelColor(ring).name().toStdString();
            if (stop.accentFace) {
                const QColor inside = face.pixelColor(ring + QPoint(2, 0));
                EXPECT_TRUE(near(inside, ground)) << inside.name().toStdString();
            }
        }
    }
}

}  // namespace login_focus_ring_test
}  // namespace
}  // namespace tess
