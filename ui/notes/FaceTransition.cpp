#include "ui/notes/FaceTransition.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tess {

FaceTransition::FaceTransition(QPixmap from, QPixmap to, bool scaleIn, QColor background, QWidget* over)
    : QWidget(over), from_(std::move(from)), to_(std::move(to)), scaleIn_(scaleIn), background_(background) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over->rect());
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kDurationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toReal();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    animation->start();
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
