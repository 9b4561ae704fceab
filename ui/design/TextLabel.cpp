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
// How much of a long text is laid out at once: a few milliseconds' work.
constexpr qsizetype kLayoutSlice = 32768;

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
    forgetLayouts();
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
    forgetLayouts();
    updateGeometry();
    update();
}

void TextLabel::setSingleLine() {
    maxLines_ = 1;
    wordWrap_ = true;
    forgetLayouts();
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    updateGeometry();
    update();
}

void TextLabel::forgetLayouts() { layouts_.clear(); }

PlainTextBlock& TextLabel::layout(qreal width, int maxLines) const {
    const auto kept = std::find_if(layouts_.begin(), layouts_.end(),
                                   [&](const KeptLayout& l) { return l.width == width && l.maxLines == maxLines; });
    if (kept != layouts_.end()) {
        layouts_.splice(layouts_.end(), layouts_, kept);
        return layouts_.back().block;
    }
    if (layouts_.size() == kKeptLayouts) layouts_.pop_front();
    ++layoutCount_;
    layouts_.push_back(KeptLayout{width, maxLines, PlainTextBlock(text_, font_, width, maxLines, wrap_, kLayoutSlice)});
    return layouts_.back().block;
}

qreal TextLabel::naturalWidth(qreal bound) const {
    // A long text is measured only as far as the bound.
    if (text_.size() > PlainTextBlock::kWholeLayoutLimit) return std::ceil(PlainTextBlock::unwrappedWidth(text_, font_, bound)) + 1;
    return std::ceil(layout(kUnbounded, 0).widestLine()) + 1;
}

PlainTextBlock& TextLabel::block(qreal width) const {
    // Unwrapped text in a narrower label keeps its lines and is clipped, as no line may break.
    if (!wordWrap_) width = std::max(width, naturalWidth(kUnbounded));
    return layout(width, maxLines_);
}

void TextLabel::layOutMore() {
    layingOut_ = false;
    PlainTextBlock& text = block(width());
    if (text.isComplete()) return;
    text.layOutMore(kLayoutSlice);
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
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(font_).lineSpacing()));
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
