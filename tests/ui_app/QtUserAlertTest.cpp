#include "ui/app/QtUserAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/ui_design/UiTestSupport.h"
#include "tests/ui_notes/QtTestApp.h"
#include "tests/ui_notes/ScreenPump.h"

namespace tess {
namespace {
namespace qt_user_alert_test {

QMessageBox* shownAlert() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

// Work on another thread tells the user: the line goes to stderr at once, and once the main
// thread's loop turns the message shows whole, as plain text, over the app's window, with one
// "OK" that closes it.
TEST(QtUserAlert, AMessageFromAnotherThreadOpensOverTheWindowWithOneOK) {
    testing::qtApp();
    QWidget window;
    window.resize(390, 600);
    testing::showScreen(window);
    const UserAlert alert = QtUserAlert::client();
    const std::string message = "<b>“Remember me”</b> could not be saved, so your password was not kept.";
    ::testing::internal::CaptureStderr();
    std::thread([&] { alert.show(message); }).join();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Tessarin: " + message), std::string::npos);
    EXPECT_EQ(shownAlert(), nullptr) << "shown from the main thread's loop, not from the worker";

    ASSERT_TRUE(testing::waitUntil([] { return shownAlert() != nullptr; }));
    QPointer<QMessageBox> box = shownAlert();
    EXPECT_EQ(box->text().toStdString(), message);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->parentWidget(), &window);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), "OK");
    testing::savePng(*box, "user-alert");
    box->buttons().front()->click();
    EXPECT_TRUE(testing::waitUntil([&] { return box.isNull(); })) << "gone once closed";
}

}  // namespace qt_user_alert_test
}  // namespace
}  // namespace tess
