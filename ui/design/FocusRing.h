#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace tess {

// The keyboard-focus mark of a control: a ring in the accent colour along the inside of the
// control's outline, drawn over its face. It shows only while the control holds focus that a key
// the user pressed brought there (Tab, Backtab, an arrow, a shortcut), or that the program, Qt or a
// reader set while the keyboard was the user's last hand: never after a click (KeyboardIntent).
// Made by each control that draws it, which starts the watch of the keys (KeyboardIntent).
class FocusRing {
public:
    FocusRing();

    static constexpr qreal kWidth = 2;
    // Between the ring and a face in the accent colour, a line of the ground keeps the ring readable.
    static constexpr qreal kGap = 2;
    // Around a control that is an icon alone, the ground the ring leaves clear of the icon on each side.
    static constexpr int kIconRoom = 3;
    // The margin such a control keeps around its icon: the ring and the room inside it.
    static constexpr int kIconMargin = static_cast<int>(kWidth) + kIconRoom;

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

    // The keyboard moved something inside a control that already had focus.
    void keyboardUsed(QWidget& control);
    bool shownOn(const QWidget& control) const;

    static void paint(QPainter& painter, const Shape& shape, const QWidget* look);
};

}  // namespace tess
