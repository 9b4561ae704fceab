#include "ui/payments/RoundedPanel.h"

#include <QPainterPath>

namespace tess {

void RoundedPanel::paint(QPainter& painter, const QWidget& widget) const {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill != nullptr) painter.fillPath(shape, fill->resolve(&widget));
    if (outline != nullptr) {
        QColor colour = outline->resolve(&widget);
        colour.setAlphaF(colour.alphaF() * outlineOpacity);
        painter.strokePath(shape, QPen(colour, 1));
    }
}

}  // namespace tess
