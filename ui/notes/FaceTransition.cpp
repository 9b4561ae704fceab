#include "ui/notes/FaceTransition.h"

#include <QPainter>
#include <QVariantAnimation>

#include "ui/design/AccessibleControls.h"

namespace tess {

FaceTransition::FaceTransition(QPixmap from, QPixmap to, bool scaleIn, QColor background, QWidget* over,
                               int durationMs, const QEasingCurve& curve)
    : QWidget(over), from_(std::move(from)), to_(std::move(to)), scaleIn_(scaleIn), background_(background),
      animation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture of the faces it fades between: nothing to read.
    AccessibleControls::setDecorative(*this);
    setGeometry(over->rect());
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(durationMs);
    animation_->setEasingCurve(curve);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        hide();  // the new face shows at once, whenever the deletion comes
        deleteLater();
    });
    raise();
    show();
    animation_->start();
}

QEasingCurve FaceTransition::easeInOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

void FaceTransition::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(rect().size());
    painter.fillRect(rect(), background_);
    painter.setOpacity(1 - progress_);
    painter.drawPixmap(QRectF(QPointF(0, 0), size), from_, QRectF(from_.rect()));
    painter.setOpacity(progress_);
    const qreal scale = scaleIn_ ? 0.95 + 0.05 * progress_ : 1.0;
    const QSizeF scaled = size * scale;
    const QRectF target(QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    painter.drawPixmap(target, to_, QRectF(to_.rect()));
}

}  // namespace tess
