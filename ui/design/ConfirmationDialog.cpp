#include "ui/design/ConfirmationDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/design/WindowTitleRoom.h"

namespace tess {

QMessageBox* ConfirmationDialog::open(QWidget* parent, const Texts& texts, std::function<void(bool)> closed) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(texts.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(texts.title);
    box->setInformativeText(texts.message);
    QPushButton* confirm = box->addButton(texts.confirm, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    WindowTitleRoom::reserve(*box);
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, closed = std::move(closed)] {
        const bool confirmed = box->clickedButton() == confirm;
        box->deleteLater();
        if (closed) closed(confirmed);
    });
    box->open();
    return box;
}

}  // namespace tess
