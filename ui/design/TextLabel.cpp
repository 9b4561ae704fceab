#include "ui/design/TextLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Wide enough that no line of a label breaks.
constexpr qreal kUnbounded = 100000;

}  // namespace

TextLabel::TextLabel(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment, int maxLines,
                     PlainTextBlock::Wrap wrap, QWidget* parent)
    : QWidget(parent),
      text_(text),
      font_(font),
      color_(std::move(color)),
      alignment_(alignment),
      maxLines_(maxLines),
      wrap_(wrap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

TextLabel* TextLabel::unwrapped(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment,
                                QWidget* parent) {
    auto* label = new TextLabel(text, font, std::move(color), alignment, 0, PlainTextBlock::Wrap::words, parent);
    label->setWordWrap(false);
    return label;
}

void TextLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void TextLabel::setColor(TessColor color) {
    color_ = std::move(color);
    update();
}

void TextLabel::setOpacity(qreal opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void TextLabel::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    update();
}

void TextLabel::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    updateGeometry();
    update();
}

void TextLabel::setSingleLine() {
    maxLines_ = 1;
    wordWrap_ = true;
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    updateGeometry();
    update();
}

qreal TextLabel::naturalWidth() const {
    return std::ceil(PlainTextBlock(text_, font_, kUnbounded, 0, wrap_).widestLine()) + 1;
}

PlainTextBlock TextLabel::block(qreal width) const {
    // Unwrapped text in a narrower label keeps its lines and is clipped, as no line may break.
    if (!wordWrap_) width = std::max(width, naturalWidth());
    return PlainTextBlock(text_, font_, width, maxLines_, wrap_);
}

QStringList TextLabel::lines() const { return block(width()).lines(); }

int TextLabel::heightForWidth(int width) const { return static_cast<int>(std::ceil(block(width).height())); }

QSize TextLabel::sizeHint() const {
    const qreal natural = naturalWidth();
    const int width = static_cast<int>(wordWrap_ ? std::min<qreal>(natural, 360) : natural);
    return {width, heightForWidth(width)};
}

QSize TextLabel::minimumSizeHint() const {
    if (!wordWrap_) return sizeHint();
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(font_).lineSpacing()));
    return {isSingleLine() ? 0 : 20, lineHeight};
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The light or dark look can change at any time; the colour follows it when drawn.
    QColor color = color_.resolve(this);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity_));
    painter.setPen(color);
    const PlainTextBlock text = block(width());
    qreal top = 0;
    if (alignment_ & Qt::AlignVCenter) top = (height() - text.height()) / 2;
    if (alignment_ & Qt::AlignBottom) top = height() - text.height();
    text.paint(painter, QPointF(0, std::max<qreal>(0, top)), alignment_ & Qt::AlignHorizontal_Mask);
}

}  // namespace tess
