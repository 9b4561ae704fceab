#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QWidget;

namespace tess::widget::testing {

// One run of text as a widget painted it: the text, the font it was drawn in, and where its
// advance fell, in the widget's coordinates.
struct PaintedRun {
    QString text;
    QFont font;
    QRectF box;
};

// Paints `widget` (and what it holds) into a recorder and returns the text runs drawn, in order.
std::vector<PaintedRun> paintedText(QWidget& widget);

}  // namespace tess::widget::testing
