#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/platform/OwnerAuthenticator.h"

namespace tess {

class AppLockView;

// Hides the app behind the owner's check once its window went to the background (minimised)
// while the lock switch is on. Locked, the content is destroyed, sheets and all; unlocking
// builds a new one. A cold start is never locked.
class BiometricLockWrapper : public QWidget {
    Q_OBJECT
public:
    using ContentFactory = std::function<std::unique_ptr<QWidget>()>;

    // `lockEnabled` reads the switch ("biometricLockEnabled"), each time it matters.
    BiometricLockWrapper(ContentFactory content, std::function<bool()> lockEnabled, OwnerAuthenticator& authenticator,
                         QWidget* parent = nullptr);

    bool isLocked() const { return isLocked_; }
    QWidget* content() const { return content_; }
    AppLockView* lockView() const { return lockView_; }

    // The window went to the background.
    void enterBackground();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void unlock();
    // Shows the lock screen while locked with the switch on, else the content.
    void refresh();

    ContentFactory makeContent_;
    std::function<bool()> lockEnabled_;
    OwnerAuthenticator& authenticator_;
    bool isLocked_ = false;
    QPointer<QWidget> watchedWindow_;
    QWidget* content_ = nullptr;
    AppLockView* lockView_ = nullptr;
};

}  // namespace tess
