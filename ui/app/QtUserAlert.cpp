#include "ui/app/QtUserAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "core/foundation/StderrLog.h"
#include "ui/design/WindowTitleRoom.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess {
namespace {

QWidget* appWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow()) return window;
    }
    return nullptr;
}

}  // namespace

UserAlert QtUserAlert::client() {
    auto mainThread = std::make_shared<QtMainThreadExecutor>();
    UserAlert alert;
    alert.show = [mainThread](const std::string& message) {
        StderrLog() << "Tessarin: " << message << '\n';
        mainThread->post([text = QString::fromStdString(message)] { open(text); });
    };
    return alert;
}

QMessageBox* QtUserAlert::open(const QString& message) {
    auto* box = new QMessageBox(appWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Tessarin"));
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    WindowTitleRoom::reserve(*box);
    box->open();
    return box;
}

}  // namespace tess
