#include "ui/vault/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/design/OutlineStroke.h"

namespace tess {

RoundedPanel::RoundedPanel(TessColor fill, qreal cornerRadius, std::optional<Outline> outline, QWidget* parent)
    : QWidget(parent), fill_(std::move(fill)), cornerRadius_(cornerRadius), outline_(std::move(outline)) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, fill_.resolve(this));
    if (!outline_) return;
    QColor color = outline_->color.resolve(this);
    color.setAlphaF(color.alphaF() * outline_->opacity);
    QPainterPath outlineShape;
    outlineShape.addRoundedRect(outlineRect(QRectF(rect()), 1), cornerRadius_, cornerRadius_);
    painter.strokePath(outlineShape, QPen(color, 1));
}

}  // namespace tess
