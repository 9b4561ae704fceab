#include "ui/app/UnopenedLinkAlert.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/design/WindowTitleRoom.h"

namespace tess {

UnopenedLinkAlert::UnopenedLinkAlert(QWidget* owner, std::shared_ptr<Pasteboard> pasteboard,
                                     Pasteboard::Options copying, std::function<void()> onClose)
    : QObject(owner),
      owner_(owner),
      pasteboard_(std::move(pasteboard)),
      copying_(copying),
      onClose_(std::move(onClose)) {}

UnopenedLinkAlert::~UnopenedLinkAlert() {
    if (box_) {
        box_->disconnect(this);
        delete box_.data();
    }
}

void UnopenedLinkAlert::show(const std::optional<std::string>& link) {
    if (!link) {
        if (box_) box_->done(QMessageBox::Ok);  // reports closed(), which asks for the drop again: harmless
        return;
    }
    link_ = *link;
    const QString shown = QString::fromStdString(link_);
    if (box_) {
        box_->setInformativeText(shown);
        return;
    }
    box_ = new QMessageBox(owner_);
    box_->setWindowTitle(QStringLiteral("Link Not Opened"));
    box_->setIcon(QMessageBox::NoIcon);
    // A link is shown as it is, never read as markup.
    box_->setTextFormat(Qt::PlainText);
    box_->setText(QStringLiteral("No program on this computer could open this link:"));
    box_->setInformativeText(shown);
    box_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = box_->addButton(QStringLiteral("Copy Link"), QMessageBox::ActionRole);
    QPushButton* ok = box_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box_->setDefaultButton(ok);
    box_->setEscapeButton(ok);
    WindowTitleRoom::reserve(*box_);
    connect(box_, &QMessageBox::finished, this, &UnopenedLinkAlert::closed);
    box_->open();
}

void UnopenedLinkAlert::closed() {
    QMessageBox* box = box_;
    const bool copying = box != nullptr && copy_ != nullptr && box->clickedButton() == copy_;
    box_ = nullptr;
    copy_ = nullptr;
    if (copying && pasteboard_) pasteboard_->copyText(link_, copying_);
    if (box) box->deleteLater();
    if (onClose_) onClose_();
}

}  // namespace tess
