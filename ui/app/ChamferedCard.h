#pragma once

#include <QRectF>

#include "ui/design/TessColor.h"
#include "ui/design/TessColors.h"

class QPainter;
class QWidget;

namespace tess {

// How the dashboard's cards are drawn: a fill clipped to a chamfered rectangle and a thin outline
// along the same shape, in one colour or fading from the accent (top left) to the border colour.
struct ChamferedCard {
    enum class Outline { solid, accentFade };

    qreal cornerSize = 8;
    TessColor outlineColor = TessColors::border();
    qreal outlineOpacity = 1;
    Outline outline = Outline::solid;
    qreal outlineWidth = 0.5;

    void paint(QPainter& painter, const QWidget* where, const QRectF& bounds) const;
};

}  // namespace tess
