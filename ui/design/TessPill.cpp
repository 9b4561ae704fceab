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
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setGraphicsEffect(new StyledShadowEffect(this, TessColors::glow(), kShadowRadius, QPointF(0, kShadowOffsetY)));
    changed();
}

QFont TessPill::valueFont() { return TessFont::mono(16, QFont::Bold); }

void TessPill::changed() {
    // Read as words ("Credits: 12"), not as the capitals drawn.
    setAccessibleName(value_.isEmpty() ? label_ : label_ + QStringLiteral(": ") + value_);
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

qreal TessPill::labelWidth() const { return QFontMetricsF(TessFont::codeSmall()).horizontalAdvance(displayedLabel()); }

qreal TessPill::valueWidth(int width) const { return width - 2 * kHorizontalPadding - labelWidth() - kSpacing; }

QFont TessPill::valueFontAt(int width) const {
    return TessFont::shrunkToFit(valueFont(), value_, valueWidth(width), kValueFloorPixels);
}

QSize TessPill::sizeFor(const QFont& font) const {
    const qreal width = labelWidth() + kSpacing + QFontMetricsF(font).horizontalAdvance(value_);
    const qreal height = std::max(QFontMetricsF(TessFont::codeSmall()).height(), QFontMetricsF(valueFont()).height());
    return {static_cast<int>(std::ceil(width)) + 2 * kHorizontalPadding,
            static_cast<int>(std::ceil(height)) + 2 * kVerticalPadding};
}

QSize TessPill::sizeHint() const { return sizeFor(valueFont()); }

QSize TessPill::minimumSizeHint() const {
    QFont smallest = valueFont();
    smallest.setPixelSize(kValueFloorPixels);
    return sizeFor(smallest);
}

void TessPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const ChamferedShape shape(kCornerSize);
    painter.save();
    painter.setClipPath(shape.path(bounds));
    painter.fillRect(bounds, TessColors::surfaceVariant().resolve(this));

    const qreal labelWide = labelWidth();
    const QRectF content = bounds.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    painter.setFont(TessFont::codeSmall());
    painter.setPen(TessColors::onSurfaceVar().resolve(this));
    painter.drawText(QRectF(content.left(), content.top(), labelWide, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedLabel());
    painter.setFont(valueFontAt(width()));
    painter.setPen(color_.resolve(this));
    const QRectF valueBox(content.left() + labelWide + kSpacing, content.top(), content.width() - labelWide - kSpacing,
                          content.height());
    painter.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value_);
    painter.restore();

    QPen pen(TessColors::border().resolve(this), kOutlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, kOutlineWidth)), pen);
}

}  // namespace tess
