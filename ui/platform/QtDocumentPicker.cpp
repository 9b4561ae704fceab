#include "ui/platform/QtDocumentPicker.h"

#include <QFile>
#include <QApplication>
#include <QFileDialog>

namespace tess {

void QtDocumentPicker::pickFile(std::function<void(const std::string& path)> onPick, std::function<void()> onCancel) {
    // Without a window of its own, over whichever of ours is in front.
    QWidget* over = window_ ? window_.data() : QApplication::activeWindow();
    auto* dialog = new QFileDialog(over, QStringLiteral("Choose a File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, onPick = std::move(onPick), onCancel = std::move(onCancel)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result == QDialog::Accepted && !files.isEmpty()) {
                             onPick(QFile::encodeName(files.first()).toStdString());
                         } else {
                             onCancel();
                         }
                     });
    dialog->open();
}

}  // namespace tess
