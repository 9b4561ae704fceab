#include "ui/design/FocusRing.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/design/ChamferedShape.h"
#include "ui/design/KeyboardIntent.h"
#include "ui/design/TessColors.h"

namespace tess {

QPainterPath FocusRing::Shape::path(qreal inset) const {
    const QRectF inner = area.adjusted(inset, inset, -inset, -inset);
    QPainterPath result;
    switch (kind) {
        case Kind::ellipse: result.addEllipse(inner); break;
        case Kind::chamfered:
            // A 45-degree cut moved inwards by `inset` is shorter on the inset rectangle by (2 - √2)·inset.
            return ChamferedShape(std::max<qreal>(0, corner - (2 - std::sqrt(2.0)) * inset)).path(inner);
        case Kind::rounded: {
            const qreal radius = std::max<qreal>(0, corner - inset);
            result.addRoundedRect(inner, radius, radius);
            break;
        }
    }
    return result;
}

FocusRing::FocusRing() { KeyboardIntent::watch(); }

void FocusRing::keyboardUsed(QWidget& control) { KeyboardIntent::mark(control); }

bool FocusRing::shownOn(const QWidget& control) const { return KeyboardIntent::holdsKeyboardFocus(control); }

void FocusRing::paint(QPainter& painter, const Shape& shape, const QWidget* look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (shape.accentFace) {
        painter.setPen(QPen(TessColors::surface().resolve(look), kGap, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(shape.path(kWidth + kGap / 2));
    }
    painter.setPen(QPen(TessColors::primary().resolve(look), kWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(shape.path(kWidth / 2));
    painter.restore();
}

}  // namespace tess
