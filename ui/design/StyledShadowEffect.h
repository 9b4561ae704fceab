#pragma once

#include <QGraphicsDropShadowEffect>

#include "ui/design/TessColor.h"

namespace tess {

// A drop shadow whose colour is resolved for the widget it is on each time it is drawn.
class StyledShadowEffect : public QGraphicsDropShadowEffect {
    Q_OBJECT

public:
    StyledShadowEffect(QWidget* target, TessColor color, qreal blurRadius, QPointF offset);

protected:
    void draw(QPainter* painter) override;

private:
    QWidget* target_;
    TessColor color_;
};

}  // namespace tess
