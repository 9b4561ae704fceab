#pragma once

#include <QPainter>
#include <QWidget>

#include "ui/design/TessColor.h"

namespace tess {

// The filled, rounded shape of the purchase sheet's cards and rows, with an optional outline.
struct RoundedPanel {
    qreal radius = 14;
    const TessColor* fill = nullptr;
    const TessColor* outline = nullptr;
    qreal outlineOpacity = 1;

    void paint(QPainter& painter, const QWidget& widget) const;
};

}  // namespace tess
