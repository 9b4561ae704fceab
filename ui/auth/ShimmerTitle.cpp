#include "ui/auth/ShimmerTitle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/design/TessColors.h"

namespace tess {

ShimmerTitle::ShimmerTitle(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), text_(text), font_(font) {
    setAccessibleName(text);
}

void ShimmerTitle::setPhase(double phase) {
    phase_ = phase;
    update();
}

QSize ShimmerTitle::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return QSizeF(metrics.horizontalAdvance(text_) + 2, metrics.height()).toSize();
}

void ShimmerTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font_);
    const qreal textWidth = metrics.horizontalAdvance(text_);
    const qreal left = (width() - textWidth) / 2;
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath letters;
    letters.addText(QPointF(left, baseline), font_, text_);
    painter.fillPath(letters, TessColors::onSurface().resolve(this));

    // Five even stops; beyond both ends the end colours continue.
    const QColor accent = TessColors::primary().resolve(this);
    QColor dim = accent;
    dim.setAlphaF(accent.alphaF() * 0.3);
    const qreal y = height() / 2.0;
    QLinearGradient gradient(QPointF(left + phase_ * textWidth, y), QPointF(left + (phase_ + 0.6) * textWidth, y));
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, accent);
    gradient.setColorAt(0.25, dim);
    gradient.setColorAt(0.5, accent);
    gradient.setColorAt(0.75, dim);
    gradient.setColorAt(1.0, accent);
    painter.fillPath(letters, gradient);
}

}  // namespace tess
