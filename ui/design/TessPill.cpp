#include "ui/design/TessPill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/design/ChamferedShape.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/StyledShadowEffect.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

TessPill::TessPill(const QString& label, const QString& value, TessColor color, QWidget* parent)
    : QWidget(parent), label_(label), value_(value), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setGraphicsEffect(new StyledShadowEffect(this, TessColors::glow(), kShadowRadius, QPointF(0, kShadowOffsetY)));
    setAccessibleName(displayedLabel() + u' ' + value_);
}

QFont TessPill::valueFont() { return TessFont::mono(16, QFont::Bold); }

void TessPill::changed() {
    setAccessibleName(displayedLabel() + u' ' + value_);
    updateGeometry();
    update();
}

void TessPill::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    changed();
}

void TessPill::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    changed();
}

void TessPill::setColor(TessColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize TessPill::sizeHint() const {
    const QFontMetricsF labelMetrics(TessFont::codeSmall());
    const QFontMetricsF valueMetrics(valueFont());
    const qreal width = labelMetrics.horizontalAdvance(displayedLabel()) + kSpacing + valueMetrics.horizontalAdvance(value_);
    const qreal height = std::max(labelMetrics.height(), valueMetrics.height());
    return {static_cast<int>(std::ceil(width)) + 2 * kHorizontalPadding,
            static_cast<int>(std::ceil(height)) + 2 * kVerticalPadding};
}

void TessPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const ChamferedShape shape(kCornerSize);
    painter.save();
    painter.setClipPath(shape.path(bounds));
    painter.fillRect(bounds, TessColors::surfaceVariant().resolve(this));

    const QFontMetricsF labelMetrics(TessFont::codeSmall());
    const qreal labelWidth = labelMetrics.horizontalAdvance(displayedLabel());
    const QRectF content = bounds.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    painter.setFont(TessFont::codeSmall());
    painter.setPen(TessColors::onSurfaceVar().resolve(this));
    painter.drawText(QRectF(content.left(), content.top(), labelWidth, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedLabel());
    painter.setFont(valueFont());
    painter.setPen(color_.resolve(this));
    painter.drawText(QRectF(content.left() + labelWidth + kSpacing, content.top(),
                            content.width() - labelWidth - kSpacing, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value_);
    painter.restore();

    QPen pen(TessColors::border().resolve(this), kOutlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, kOutlineWidth)), pen);
}

}  // namespace tess
