#include "ui/design/ActivitySpinner.h"

#include <QPainter>
#include <QWidget>

#include "ui/design/FrameTicker.h"

namespace tess {
namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 1000 / kSpokes;
}

ActivitySpinner::ActivitySpinner(QWidget* owner)
    : QObject(owner), owner_(owner), ticker_(new FrameTicker(owner, [this](qint64 elapsedMs) {
          // Rounded: a tick that comes a little early still takes the step it is for.
          const int phase = static_cast<int>(((elapsedMs + kStepMs / 2) / kStepMs) % kSpokes);
          if (phase == phase_) return;
          phase_ = phase;
          owner_->update();
      }, kStepMs)) {
    ticker_->setParent(this);   // its ticks reach the spinner only while the spinner lives
}

void ActivitySpinner::setRunning(bool running) { ticker_->setWanted(running); }

bool ActivitySpinner::isRunning() const { return ticker_->isWanted(); }

bool ActivitySpinner::isTicking() const { return ticker_->isTicking(); }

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
