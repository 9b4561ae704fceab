#pragma once

#include <QWidget>

namespace tess::widget {

// The black ground every widget face stands on.
class WidgetSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tess::widget
