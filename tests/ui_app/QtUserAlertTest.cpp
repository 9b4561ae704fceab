#include "ui/app/QtUserAlert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/auth/LoginFeature.h"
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

// A message longer than the window is wide opens no wider than the window, over it, its text
// wrapped and whole, its OK inside it: at the window's usual width and at its least.
TEST(QtUserAlert, AMessageBoxIsNeverWiderThanItsWindow) {
    testing::qtApp();
    const struct {
        const char* name;
        int windowWidth;
        std::string_view message;
    } rows[] = {
        {"remember-me-390", 390, LoginFeature::kRememberNotSavedEarlierKeptMessage},
        {"remember-me-340", 340, LoginFeature::kRememberNotSavedMessage},
        {"a long line-340", 340,
         "Tessarin: could not save the setting loginRememberMe: another program holds the lock "
         "/home/someone/.config/tessarin/tessarin.conf.lock: Resource temporarily unavailable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(row.windowWidth, 600);
        testing::showScreen(window);
        QPointer<QMessageBox> box = QtUserAlert::open(QString::fromUtf8(row.message.data(), static_cast<int>(row.message.size())));
        ASSERT_TRUE(testing::waitUntil([&] { return box && box->isVisible(); }));
        QApplication::processEvents();
        testing::savePng(*box, std::string("user-alert-") + row.name);
        EXPECT_LE(box->width(), window.width());
        EXPECT_GE(box->geometry().left(), window.geometry().left()) << "over the window";
        EXPECT_LE(box->geometry().right(), window.geometry().right()) << "over the window";
        auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(box->rect().contains(QRect(text->mapTo(box.data(), QPoint()), text->size())));
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the wrapped text whole";
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().front();
        EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box.data(), QPoint()), ok->size())));
        ok->click();
        EXPECT_TRUE(testing::waitUntil([&] { return box.isNull(); }));
    }
}

}  // namespace qt_user_alert_test
}  // namespace
}  // namespace tess
