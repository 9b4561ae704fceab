#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

class QPainter;
class QWidget;

namespace tess {

class FrameTicker;

// The circular progress spinner: twelve spokes whose brightness runs round. It animates the
// widget it belongs to while running and that widget is on screen; the phase is purely visual.
class ActivitySpinner : public QObject {
    Q_OBJECT

public:
    static constexpr qreal kDiameter = 20;

    explicit ActivitySpinner(QWidget* owner);

    void setRunning(bool running);
    bool isRunning() const;
    // Running and on screen: the spokes move.
    bool isTicking() const;
    void paint(QPainter& painter, const QPointF& centre, qreal scale, const QColor& tint) const;

private:
    QWidget* owner_;
    FrameTicker* ticker_;
    int phase_ = 0;
};

}  // namespace tess
