#include "ui/teams/ErrorAlert.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/design/WindowTitleRoom.h"

namespace tess {

ErrorAlert::ErrorAlert(QWidget* owner, std::function<void()> onClose)
    : QObject(owner), owner_(owner), onClose_(std::move(onClose)) {}

ErrorAlert::~ErrorAlert() {
    if (box_) {
        box_->disconnect(this);
        delete box_.data();
    }
}

void ErrorAlert::show(const std::optional<std::string>& message) {
    if (!message) {
        if (box_) box_->done(QMessageBox::Ok);  // reports closed(), which asks for the clear again: harmless
        return;
    }
    const QString text = QString::fromStdString(*message);
    if (box_) {
        box_->setText(text);
        return;
    }
    box_ = new QMessageBox(owner_);
    box_->setWindowTitle(QStringLiteral("Error"));
    box_->setIcon(QMessageBox::NoIcon);
    // Service texts are shown as they are, never read as markup.
    box_->setTextFormat(Qt::PlainText);
    box_->setText(text);
    QPushButton* ok = box_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box_->setDefaultButton(ok);
    box_->setEscapeButton(ok);
    WindowTitleRoom::reserve(*box_);
    connect(box_, &QMessageBox::finished, this, &ErrorAlert::closed);
    box_->open();
}

void ErrorAlert::closed() {
    QMessageBox* box = box_;
    box_ = nullptr;
    if (box) box->deleteLater();
    if (onClose_) onClose_();
}

}  // namespace tess
