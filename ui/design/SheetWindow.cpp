#include "ui/design/SheetWindow.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

#include "ui/design/FirstFocus.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/TapTarget.h"

namespace tess {

void SheetWindow::attach(QDialog& sheet, QWidget& screen) { new SheetWindow(sheet, screen); }

void SheetWindow::escapeTaps(QDialog& sheet, TapTarget& cancel) {
    if (auto* window = sheet.findChild<SheetWindow*>(QString(), Qt::FindDirectChildrenOnly)) window->cancel_ = &cancel;
}

SheetWindow::SheetWindow(QDialog& sheet, QWidget& screen) : QObject(&sheet), sheet_(sheet), screen_(&screen) {
    // A dialog made with a parent is transient for that parent's window.
    if (QWidget* parent = sheet.parentWidget()) owner_ = parent->window();
    // Set by hand, so the sheet's layout keeps it rather than putting in the content's own least size.
    sheet.setMinimumSize(kMinimumSize);
    sheet.installEventFilter(this);
    if (owner_) owner_->installEventFilter(this);
    connect(&screen, &QWidget::windowTitleChanged, this, [this] { retitle(); });
    retitle();
    FirstFocus::follow(screen, FirstFocus::Fallback::control);
}

void SheetWindow::retitle() {
    // The bar may be placed after the sheet was made; the first one found is the top one.
    if (!bar_) {
        bar_ = sheet_.findChild<ScreenBar*>();
        if (bar_) connect(bar_, &ScreenBar::titleChanged, this, [this] { retitle(); });
    }
    const QString title = bar_ && !bar_->title().isEmpty() ? bar_->title() : screen_ ? screen_->windowTitle() : QString();
    if (!title.isEmpty()) sheet_.setWindowTitle(title);
}

void SheetWindow::cover() {
    if (owner_) sheet_.setGeometry(owner_->geometry());
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &sheet_ && type == QEvent::Show) {
        retitle();
        cover();
        // Opened from the window in use, the sheet is the one the keyboard reaches next.
        if (owner_ && owner_->isActiveWindow() && !event->spontaneous()) {
            QMetaObject::invokeMethod(
                this, [this] { if (sheet_.isVisible()) sheet_.activateWindow(); }, Qt::QueuedConnection);
        }
    } else if (watched == &sheet_ && type == QEvent::KeyPress && cancel_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancel_->tap();
            return true;
        }
    } else if (watched == owner_ && (type == QEvent::Move || type == QEvent::Resize) && sheet_.isVisible()) {
        cover();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tess
