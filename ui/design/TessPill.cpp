#include "ui/design/TessPill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/design/ChamferedShape.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/PlainTextBlock.h"
#include "ui/design/StyledShadowEffect.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

TessPill::TessPill(const QString& label, const QString& value, TessColor color, QWidget* parent)
    : QWidget(parent), label_(label), value_(value), color_(color) {
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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

qreal TessPill::labelWidth() const { return QFontMetricsF(TessFont::codeSmall()).horizontalAdvance(displayedLabel()); }

qreal TessPill::valueWidth(int width) const { return width - 2 * kHorizontalPadding - labelWidth() - kSpacing; }

QStringList TessPill::valueLines(int width) const {
    // Numbers have no word breaks: a value that does not fit breaks anywhere.
    return PlainTextBlock(value_, valueFont(), valueWidth(width), 0, PlainTextBlock::Wrap::anywhere).lines();
}

QSize TessPill::sizeHint() const {
    const qreal width = labelWidth() + kSpacing + QFontMetricsF(valueFont()).horizontalAdvance(value_);
    const int wide = static_cast<int>(std::ceil(width)) + 2 * kHorizontalPadding;
    return {wide, heightForWidth(wide)};
}

QSize TessPill::minimumSizeHint() const {
    // Down to a few characters of the value on each line.
    const qreal fewest = std::min(QFontMetricsF(valueFont()).horizontalAdvance(value_),
                                  QFontMetricsF(valueFont()).horizontalAdvance(QStringLiteral("0000")));
    const int narrow = static_cast<int>(std::ceil(labelWidth() + kSpacing + fewest)) + 2 * kHorizontalPadding;
    return {narrow, heightForWidth(narrow)};
}

int TessPill::heightForWidth(int width) const {
    const QFontMetricsF labelMetrics(TessFont::codeSmall());
    const QFontMetricsF valueMetrics(valueFont());
    const auto lines = std::max<qsizetype>(1, valueLines(width).size());
    const qreal value = valueMetrics.height() + static_cast<qreal>(lines - 1) * valueMetrics.lineSpacing();
    return static_cast<int>(std::ceil(std::max(labelMetrics.height(), value))) + 2 * kVerticalPadding;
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
    painter.setFont(valueFont());
    painter.setPen(color_.resolve(this));
    const QRectF valueBox(content.left() + labelWide + kSpacing, content.top(), content.width() - labelWide - kSpacing,
                          content.height());
    const PlainTextBlock lines(value_, valueFont(), valueBox.width(), 0, PlainTextBlock::Wrap::anywhere);
    if (lines.lines().size() <= 1) {
        painter.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value_);
    } else {
        lines.paint(painter, QPointF(valueBox.left(), valueBox.center().y() - lines.height() / 2), Qt::AlignLeft);
    }
    painter.restore();

    QPen pen(TessColors::border().resolve(this), kOutlineWidth);
    pen.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, kOutlineWidth)), pen);
}

}  // namespace tess
