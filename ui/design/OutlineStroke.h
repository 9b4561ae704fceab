#pragma once

#include <QColor>
#include <QRectF>

namespace tess {

// A stroke centred on a shape's edge would lose its outer half to the widget's bounds;
// the outline is drawn on the rectangle inset by half its width instead.
inline QRectF outlineRect(const QRectF& bounds, qreal lineWidth) {
    const qreal half = lineWidth / 2;
    return bounds.adjusted(half, half, -half, -half);
}

}  // namespace tess
