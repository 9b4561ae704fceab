#include "ui/app/BiometricLockWrapper.h"

#include <QEvent>
#include <QVBoxLayout>

#include "ui/app/AppLockView.h"

namespace tess {

BiometricLockWrapper::BiometricLockWrapper(ContentFactory content, std::function<bool()> lockEnabled,
                                           OwnerAuthenticator& authenticator, QWidget* parent)
    : QWidget(parent), makeContent_(std::move(content)), lockEnabled_(std::move(lockEnabled)), authenticator_(authenticator) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void BiometricLockWrapper::enterBackground() {
    if (!lockEnabled_()) return;
    isLocked_ = true;
    refresh();
}

void BiometricLockWrapper::unlock() {
    isLocked_ = false;
    refresh();
}

void BiometricLockWrapper::refresh() {
    const bool showLock = isLocked_ && lockEnabled_();
    if (showLock && !lockView_) {
        delete content_;  // its screens, sheets and their stores go now
        content_ = nullptr;
        lockView_ = new AppLockView(authenticator_, [this] { unlock(); });
        layout()->addWidget(lockView_);
    } else if (!showLock && !content_) {
        if (lockView_) {
            // The unlock callback runs inside the lock view; it goes once that has returned.
            lockView_->hide();
            lockView_->deleteLater();
            lockView_ = nullptr;
        }
        if (auto built = makeContent_()) {
            content_ = built.release();
            layout()->addWidget(content_);
        }
    }
}

void BiometricLockWrapper::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        if (top != this) top->installEventFilter(this);
    }
    refresh();
}

bool BiometricLockWrapper::eventFilter(QObject* watched, QEvent* event) {
    // Minimised is the desktop's background; a window only hides here when it closes for good.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange && watchedWindow_->isMinimized()) {
        enterBackground();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tess
