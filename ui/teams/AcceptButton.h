#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

class ActivitySpinner;

// The invitation's accept button: full width, 50 high, the accent fill with semibold label text on
// a rounded rectangle (radius 12), or a spinner while busy. Taps do nothing while disabled.
class AcceptButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr qreal kCornerRadius = 12;

    AcceptButton(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QString text() const { return text_; }

    // White on the light style's dark accent; on the dark style's white accent, white would vanish,
    // so the label takes the dark surface colour there.
    static TessColor labelColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text_;
    bool busy_ = false;
    ActivitySpinner* spinner_;
};

}  // namespace tess
