#include "ui/design/StyledShadowEffect.h"

#include <QWidget>

namespace tess {

StyledShadowEffect::StyledShadowEffect(QWidget* target, TessColor color, qreal blurRadius, QPointF offset)
    : QGraphicsDropShadowEffect(target), target_(target), color_(color) {
    setBlurRadius(blurRadius);
    setOffset(offset);
    setColor(color_.resolve(target_));
}

void StyledShadowEffect::draw(QPainter* painter) {
    const QColor resolved = color_.resolve(target_);
    // Takes effect in this pass; the repaint it asks for finds the colour unchanged.
    if (resolved != color()) setColor(resolved);
    QGraphicsDropShadowEffect::draw(painter);
}

}  // namespace tess
