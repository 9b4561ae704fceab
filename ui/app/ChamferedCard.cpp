#include "ui/app/ChamferedCard.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/design/ChamferedShape.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {

QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

}  // namespace

void ChamferedCard::paint(QPainter& painter, const QWidget* where, const QRectF& bounds) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ChamferedShape shape(cornerSize);
    painter.fillPath(shape.path(bounds), TessColors::surfaceVariant().resolve(where));

    QBrush brush(withOpacity(outlineColor.resolve(where), outlineOpacity));
    if (outline == Outline::accentFade) {
        QLinearGradient fade(bounds.topLeft(), bounds.bottomRight());
        fade.setColorAt(0, withOpacity(TessColors::primary().resolve(where), 0.2));
        fade.setColorAt(1, withOpacity(TessColors::border().resolve(where), 0.05));
        brush = QBrush(fade);
    }
    QPen pen(brush, outlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, outlineWidth)), pen);
    painter.restore();
}

}  // namespace tess
