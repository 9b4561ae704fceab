#include "ui/app/BiometricLockWrapper.h"

#include <QEvent>
#include <QVBoxLayout>

#include <optional>

#include "ui/app/AppLockView.h"
#include "ui/design/InterfaceStyleSource.h"

namespace tess {
namespace {

// The look the content shows in its middle, where the user looks, when it is not `around`'s own
// (the signed-in screen is always dark).
std::optional<InterfaceStyle> lookShownBy(const QWidget* content, const QWidget* around) {
    if (!content) return std::nullopt;
    const QWidget* middle = content->childAt(content->rect().center());
    const InterfaceStyle look = InterfaceStyleSource::styleFor(middle ? middle : content);
    if (look == InterfaceStyleSource::styleFor(around)) return std::nullopt;
    return look;
}

}  // namespace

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
        // The lock screen takes the place of the content in the content's look.
        const std::optional<InterfaceStyle> look = lookShownBy(content_, this);
        delete content_;  // its screens, sheets and their stores go now
        content_ = nullptr;
        lockView_ = new AppLockView(authenticator_, [this] { unlock(); });
        if (look) InterfaceStyleSource::forceStyle(lockView_, *look);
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
