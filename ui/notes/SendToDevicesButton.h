#pragma once
#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

class ActivitySpinner;

// Sends the created note to the user's own devices. Three faces: idle, sending (spinner, disabled)
// and sent (success colours, disabled for good).
class SendToDevicesButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr qreal kCornerRadius = 10;

    SendToDevicesButton(bool isSending, bool isSent, std::function<void()> action, QWidget* parent = nullptr);

    void setState(bool isSending, bool isSent);
    bool isSending() const { return isSending_; }
    bool isSent() const { return isSent_; }
    QString text() const;
    // The leading symbol, or empty while the spinner shows.
    QString symbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();

    bool isSending_;
    bool isSent_;
    ActivitySpinner* spinner_;
};

}  // namespace tess
