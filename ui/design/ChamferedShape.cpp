#include "ui/design/ChamferedShape.h"

#include "core/design/ChamferedOutline.h"

namespace tess {

QPainterPath ChamferedShape::path(const QRectF& rect) const {
    const auto points = chamferedOutline({rect.left(), rect.top(), rect.right(), rect.bottom()}, cornerSize_);
    QPainterPath result;
    result.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) result.lineTo(points[i].x, points[i].y);
    result.closeSubpath();
    return result;
}

}  // namespace tess
