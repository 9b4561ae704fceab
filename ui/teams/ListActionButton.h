#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

class ActivitySpinner;

// The action row of a team list: its text in the accent colour at the leading edge, or the
// spinner (at 0.85, in the accent colour) while busy. Taps do nothing while busy or disabled.
class ListActionButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr qreal kSpinnerScale = 0.85;

    ListActionButton(const QString& text, std::function<void()> action, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QString text() const { return text_; }
    bool spinnerRunning() const;

    QSize sizeHint() const override;

protected:
    bool acceptsTap() const override { return !busy_; }
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text_;
    bool busy_ = false;
    ActivitySpinner* spinner_;
};

}  // namespace tess
