#pragma once

#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

// The full-width outlined secondary action with an upper-cased title.
class TessSecondaryButton : public TapTarget {
    Q_OBJECT

public:
    static constexpr int kHeight = 52;
    static constexpr qreal kCornerSize = 12;
    static constexpr qreal kOutlineWidth = 1;

    TessSecondaryButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    QString displayedTitle() const { return title_.toUpper(); }

    static QFont titleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

}  // namespace tess
