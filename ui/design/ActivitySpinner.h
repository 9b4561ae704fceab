#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QTimer>

class QPainter;
class QWidget;

namespace tess {

// The circular progress spinner: twelve spokes whose brightness runs round. It animates the
// widget it belongs to while running; the phase is purely visual.
class ActivitySpinner : public QObject {
    Q_OBJECT

public:
    static constexpr qreal kDiameter = 20;

    explicit ActivitySpinner(QWidget* owner);

    void setRunning(bool running);
    bool isRunning() const { return timer_.isActive(); }
    void paint(QPainter& painter, const QPointF& centre, qreal scale, const QColor& tint) const;

private:
    QWidget* owner_;
    QTimer timer_;
    int phase_ = 0;
};

}  // namespace tess
