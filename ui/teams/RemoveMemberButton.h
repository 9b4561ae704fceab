#pragma once

#include <functional>

#include "ui/design/TapTarget.h"

namespace tess {

// The destructive remove control of a member row: the "xmark.circle" symbol in the error colour.
class RemoveMemberButton : public TapTarget {
    Q_OBJECT
public:
    static constexpr qreal kSymbolSide = 20;

    explicit RemoveMemberButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tess
