#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tess {

// A rectangle with its top-left and bottom-right corners cut at 45 degrees; fill, stroke or clip with it.
class ChamferedShape {
public:
    explicit ChamferedShape(qreal cornerSize) : cornerSize_(cornerSize) {}

    qreal cornerSize() const { return cornerSize_; }
    QPainterPath path(const QRectF& rect) const;

private:
    qreal cornerSize_;
};

}  // namespace tess
