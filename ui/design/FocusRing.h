#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace tess {

// The keyboard-focus mark of a control: a ring in the accent colour along the inside of the
// control's outline, drawn over its face. It shows only while the control holds focus that came
// from the keyboard, so a click leaves no ring behind.
class FocusRing {
public:
    static constexpr qreal kWidth = 2;
    // Between the ring and a face in the accent colour, a line of the ground keeps the ring readable.
    static constexpr qreal kGap = 2;

    // The outline the ring follows.
    struct Shape {
        enum class Kind { rounded, chamfered, ellipse };
        QRectF area;
        Kind kind = Kind::rounded;
        qreal corner = 0;          // the radius, or the length of a chamfer's cut
        bool accentFace = false;   // the face under the ring is filled with the accent colour

        // The outline moved `inset` inwards, its corners kept concentric.
        QPainterPath path(qreal inset) const;
    };

    // Feed from the control's focusInEvent. A window or a popup handing focus back keeps the way it came.
    void focusIn(Qt::FocusReason reason);
    // The keyboard moved something inside a control that already had focus.
    void keyboardUsed() { fromKeyboard_ = true; }
    bool shownOn(const QWidget& control) const;

    static void paint(QPainter& painter, const Shape& shape, const QWidget* look);

private:
    bool fromKeyboard_ = false;
};

}  // namespace tess
