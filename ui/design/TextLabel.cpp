#include "ui/design/TextLabel.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Wide enough that no line of a label breaks.
constexpr qreal kUnbounded = 100000;
// The widest a wrapped label asks to be.
constexpr qreal kPreferredWidth = 360;

}  // namespace

TextLabel::TextLabel(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment, int maxLines,
                     PlainTextBlock::Wrap wrap, QWidget* parent)
    : QWidget(parent),
      color_(std::move(color)),
      alignment_(alignment),
      maxLines_(maxLines),
      layouts_(text, font, wrap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

TextLabel* TextLabel::unwrapped(const QString& text, const QFont& font, TessColor color, Qt::Alignment alignment,
                                QWidget* parent) {
    auto* label = new TextLabel(text, font, std::move(color), alignment, 0, PlainTextBlock::Wrap::words, parent);
    label->setWordWrap(false);
    return label;
}

void TextLabel::setText(const QString& text) {
    if (text == layouts_.text()) return;
    layouts_.setText(text);
    setAccessibleName(text);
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
    layouts_.forget();
    updateGeometry();
    update();
}

void TextLabel::setSingleLine() {
    maxLines_ = 1;
    wordWrap_ = true;
    layouts_.forget();
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    updateGeometry();
    update();
}

qreal TextLabel::naturalWidth(qreal bound) const {
    const QString& text = layouts_.text();
    // A long text is measured only as far as the bound.
    if (text.size() > PlainTextBlock::kWholeLayoutLimit) {
        return std::ceil(PlainTextBlock::unwrappedWidth(text, layouts_.font(), bound)) + 1;
    }
    return std::ceil(layouts_.at(kUnbounded).widestLine()) + 1;
}

qreal TextLabel::blockWidth(qreal width) const {
    // Unwrapped text in a narrower label keeps its lines and is clipped, as no line may break.
    return wordWrap_ ? width : std::max(width, naturalWidth(kUnbounded));
}

PlainTextBlock& TextLabel::block(qreal width) const { return layouts_.at(blockWidth(width), maxLines_); }

void TextLabel::layOutMore() {
    layingOut_ = false;
    if (!layouts_.layOutMore(blockWidth(width()), maxLines_)) return;
    updateGeometry();
    update();
}

QStringList TextLabel::lines() const { return block(width()).lines(); }

int TextLabel::heightForWidth(int width) const { return static_cast<int>(std::ceil(block(width).height())); }

QSize TextLabel::sizeHint() const {
    const int width = static_cast<int>(wordWrap_ ? std::min<qreal>(naturalWidth(kPreferredWidth), kPreferredWidth)
                                                 : naturalWidth(kUnbounded));
    return {width, heightForWidth(width)};
}

QSize TextLabel::minimumSizeHint() const {
    if (!wordWrap_) return sizeHint();
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(layouts_.font()).lineSpacing()));
    return {isSingleLine() ? 0 : 20, lineHeight};
}

void TextLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The light or dark look can change at any time; the colour follows it when drawn.
    QColor color = color_.resolve(this);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity_));
    painter.setPen(color);
    const PlainTextBlock& text = block(width());
    qreal top = 0;
    if (alignment_ & Qt::AlignVCenter) top = (height() - text.height()) / 2;
    if (alignment_ & Qt::AlignBottom) top = height() - text.height();
    text.paint(painter, QPointF(0, std::max<qreal>(0, top)), alignment_ & Qt::AlignHorizontal_Mask, event->rect());
    // What is drawn is laid out first; the rest follows between other events.
    if (!text.isComplete() && !layingOut_) {
        layingOut_ = true;
        QTimer::singleShot(0, this, &TextLabel::layOutMore);
    }
}

}  // namespace tess
