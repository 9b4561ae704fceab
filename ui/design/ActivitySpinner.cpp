#include "ui/design/ActivitySpinner.h"

#include <QPainter>
#include <QWidget>

namespace tess {
namespace {
constexpr int kSpokes = 12;
}

ActivitySpinner::ActivitySpinner(QWidget* owner) : QObject(owner), owner_(owner) {
    timer_.setInterval(1000 / kSpokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        owner_->update();
    });
}

void ActivitySpinner::setRunning(bool running) {
    if (running == timer_.isActive()) return;
    if (running) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

void ActivitySpinner::paint(QPainter& painter, const QPointF& centre, qreal scale, const QColor& tint) const {
    const qreal radius = kDiameter / 2 * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    QPen pen;
    pen.setWidthF(2.2 * scale);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        QColor spoke = tint;
        const int age = (phase_ - i + kSpokes) % kSpokes;
        spoke.setAlphaF(tint.alphaF() * static_cast<float>(1.0 - 0.75 * age / (kSpokes - 1)));
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius));
        painter.restore();
    }
    painter.restore();
}

}  // namespace tess
