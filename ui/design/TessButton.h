#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

class ActivitySpinner;

// The full-width primary action: upper-cased title, or a spinner while loading (then taps do nothing).
class TessButton : public TapTarget {
    Q_OBJECT

public:
    static constexpr int kHeight = 52;
    static constexpr qreal kCornerSize = 12;
    static constexpr qreal kLoadingOpacity = 0.7;

    TessButton(const QString& title, bool isLoading, bool isDestructive, std::function<void()> action,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLoading(bool isLoading);
    void setDestructive(bool isDestructive);

    QString title() const { return title_; }
    bool isLoading() const { return isLoading_; }
    bool isDestructive() const { return isDestructive_; }
    QString displayedTitle() const { return title_.toUpper(); }
    void addAccessibleState(QAccessible::State& state) const override { state.busy = isLoading_; }

    static QFont titleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    bool acceptsTap() const override { return !isLoading_; }
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncSpinner();

    QString title_;
    bool isLoading_;
    bool isDestructive_;
    ActivitySpinner* spinner_;
};

}  // namespace tess
