#include "ui/platform/QtDocumentPicker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QTreeView>

#include <algorithm>

#include <mutex>

#include "ui/platform/QuietSelection.h"

namespace tess {
namespace {

// The widget that asked: the focused one of the window the chooser opens over (the button that
// was pressed), else that window. Its palette carries the look of its screen.
const QWidget* asker(const QWidget* over) {
    if (over == nullptr) return nullptr;
    const QWidget* focused = over->window()->focusWidget();
    return focused ? focused : over;
}

// Qt's own chooser gives its columns fixed widths of its own guess, or ones a user once drew
// narrow ("19....KiB"): Size, Type and Date take the width of what they show. The desktop's own
// choosers have no such view.
void fitDetailColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>();
    if (details == nullptr) return;
    QHeaderView* header = details->header();
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// What the detail view needs to show every column whole: the name as wide as Qt makes it, each
// other column as wide as its widest text or its title.
int detailsNeed(const QTreeView& details) {
    const QHeaderView& header = *details.header();
    const auto& view = static_cast<const QAbstractItemView&>(details);
    int need = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column)) continue;
        need += column == 0 ? header.sectionSize(column)
                            : std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
    }
    return need;
}

// Qt's chooser opens at a width of its own, which can leave the last column (the date) cut: it is
// widened, within its screen, until every column shows whole. It never narrows: the user's width
// stays.
void widenForColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>();
    if (details == nullptr || !details->isVisible()) return;
    const int missing = detailsNeed(*details) - details->viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
    if (width > dialog.width()) dialog.resize(width, dialog.height());
}

// Once shown, and each time a column takes the width of what it shows.
void keepWideForColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>();
    if (details == nullptr) return;
    const auto widen = [target = &dialog] {
        QMetaObject::invokeMethod(target, [target] { widenForColumns(*target); }, Qt::QueuedConnection);
    };
    QObject::connect(details->header(), &QHeaderView::sectionResized, &dialog, widen);
    widen();
}

// Qt's own chooser reads its state from the Qt settings every Qt program of the user shares
// (QtProject.conf, readable by all) and writes it back when it is destroyed: the folders visited
// and the last one, which name where the vault's files lie. This process's Qt settings lead to a
// folder that cannot be made: they read empty and are never written, and the shared file stays as
// it was. The program's own settings are files of their own, named by path, which this leaves alone.
void keepQtSettingsOffTheDisk() {
    static std::once_flag once;
    std::call_once(once, [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    });
}

// Return in the name field accepts while its completion list may still be open. A popup left open
// takes the keyboard: the window manager's activation of our window, arriving meanwhile, would be
// dropped and the window left without keys until another is activated. Each popup closes first.
void closePopups() {
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;) {
        if (!popup->close()) return;
        QWidget* next = QApplication::activePopupWidget();
        if (next == popup) return;   // one that stays open is left to the user
        popup = next;
    }
}

}  // namespace

QString QtDocumentPicker::startFolder() const {
    if (!lastFolder_->isEmpty() && QFileInfo(*lastFolder_).isDir()) return *lastFolder_;
    return QDir::homePath();
}

void QtDocumentPicker::pickFile(std::function<void(const std::string& path)> onPick, std::function<void()> onCancel) {
    // Without a window of its own, over whichever of ours is in front.
    QWidget* over = window_ ? window_.data() : QApplication::activeWindow();
    keepQtSettingsOffTheDisk();
    auto* dialog = new QFileDialog(over ? over->window() : nullptr, QStringLiteral("Choose a File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(startFolder());
    // Qt's own dialog wears the screen's look; a window takes no palette from its parent. Every
    // colour is marked as chosen: an inherited palette marks none, and would yield to the desktop's.
    if (const QWidget* from = asker(over)) {
        QPalette look = from->palette();
        QuietSelection::apply(look);
        look.setResolveMask(~QPalette::ResolveMask(0));
        dialog->setPalette(look);
    }

    // Exactly one answer: when the chooser closes, or as cancelled when it goes with its window.
    struct Answer {
        std::function<void(const std::string&)> onPick;
        std::function<void()> onCancel;
        bool given = false;
    };
    auto answer = std::make_shared<Answer>(Answer{std::move(onPick), std::move(onCancel)});
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer, last = lastFolder_](int result) {
        if (answer->given) return;
        answer->given = true;
        closePopups();
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            *last = QFileInfo(files.first()).absolutePath();
            answer->onPick(QFile::encodeName(files.first()).toStdString());
        } else {
            answer->onCancel();
        }
    });
    QObject::connect(dialog, &QObject::destroyed, [answer] {
        if (answer->given) return;
        answer->given = true;
        answer->onCancel();
    });
    dialog->open();
    fitDetailColumns(*dialog);
    keepWideForColumns(*dialog);
}

}  // namespace tess
