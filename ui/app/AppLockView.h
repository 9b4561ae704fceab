#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/platform/OwnerAuthenticator.h"

namespace tess {

class TessButton;
class TextLabel;

// The lock screen: asks for the owner once by itself, when the user can first see it (its window
// shown and not minimised: never while they are away), and again on each "Unlock" press. Only a
// granted attempt calls `onUnlock`; an error keeps the lock with a one-line notice.
class AppLockView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kReason = "Unlock Tessarin";

    AppLockView(OwnerAuthenticator& authenticator, std::function<void()> onUnlock, QWidget* parent = nullptr);

    TessButton* unlockButton() const { return unlockButton_; }
    // The notice of the last failed attempt, empty when there is none.
    QString notice() const;
    bool isAuthenticating() const { return authenticating_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void authenticate();
    void askOnceWhenSeen();

    OwnerAuthenticator& authenticator_;
    std::function<void()> onUnlock_;
    bool askedOnShow_ = false;
    QPointer<QWidget> watchedWindow_;
    bool authenticating_ = false;
    TessButton* unlockButton_ = nullptr;
    TextLabel* notice_ = nullptr;
};

}  // namespace tess
