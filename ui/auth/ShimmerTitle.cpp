#include "ui/auth/ShimmerTitle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include "ui/design/TessColors.h"

namespace tess {

ShimmerTitle::ShimmerTitle(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), textWidth_(QFontMetricsF(font_).horizontalAdvance(text_)) {
    setAccessibleName(text);
}

void ShimmerTitle::setGround(TessColor ground) {
    ground_ = std::move(ground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

qreal ShimmerTitle::textWidth() const { return textWidth_; }

qreal ShimmerTitle::textLeft() const { return (width() - textWidth()) / 2; }

// Beyond both ends of the band the end colour continues, so only the letters under the band
// change with the phase; a pixel either side covers the edges' antialiasing.
QRect ShimmerTitle::bandArea(double phase) const {
    const qreal span = textWidth();
    if (span <= 0) return {};
    const qreal start = textLeft() + phase * span;
    const QRect area = QRectF(start, 0, kBandWidth * span, height()).toAlignedRect().adjusted(-1, 0, 1, 0);
    return area & rect();
}

void ShimmerTitle::setPhase(double phase) {
    if (phase == phase_) return;
    const QRect changed = bandArea(phase_) | bandArea(phase);
    phase_ = phase;
    if (!changed.isEmpty()) update(changed);
}

QSize ShimmerTitle::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return QSizeF(metrics.horizontalAdvance(text_) + 2, metrics.height()).toSize();
}

void ShimmerTitle::drawLetters(qreal ratio, const QColor& colour) {
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (coverage_.size() != pixels || coverage_.devicePixelRatio() != ratio) {
        coverage_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        coverage_.setDevicePixelRatio(ratio);
        coverage_.fill(Qt::transparent);
        const QFontMetricsF metrics(font_);
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        QPainterPath path;
        path.addText(QPointF(textLeft(), baseline), font_, text_);
        QPainter painter(&coverage_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, Qt::white);
        lettersColour_ = QColor();
    }
    if (colour == lettersColour_) return;
    letters_ = coverage_;
    QPainter painter(&letters_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(rect(), colour);
    lettersColour_ = colour;
}

void ShimmerTitle::paintEvent(QPaintEvent* event) {
    // Qt clips the painting to the area asked for; the band is laid through that area alone.
    const QRect area = event->rect();
    drawLetters(devicePixelRatioF(), TessColors::onSurface().resolve(this));
    QPainter painter(this);
    if (ground_) painter.fillRect(area, ground_->resolve(this));
    painter.drawImage(QPointF(0, 0), letters_);

    // Five even stops, laid through the letters' coverage.
    const QColor accent = TessColors::primary().resolve(this);
    QColor dim = accent;
    dim.setAlphaF(accent.alphaF() * 0.3f);
    const qreal left = textLeft();
    const qreal span = textWidth();
    const qreal y = height() / 2.0;
    QLinearGradient gradient(QPointF(left + phase_ * span, y), QPointF(left + (phase_ + kBandWidth) * span, y));
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, accent);
    gradient.setColorAt(0.25, dim);
    gradient.setColorAt(0.5, accent);
    gradient.setColorAt(0.75, dim);
    gradient.setColorAt(1.0, accent);
    if (frame_.size() != coverage_.size()) frame_ = QImage(coverage_.size(), QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(coverage_.devicePixelRatio());
    {
        QPainter band(&frame_);
        band.setClipRect(area);
        band.setCompositionMode(QPainter::CompositionMode_Source);
        band.fillRect(area, gradient);
        band.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        band.drawImage(QPointF(0, 0), coverage_);
    }
    painter.drawImage(QPointF(0, 0), frame_);
}

}  // namespace tess
