#include "ui/notes/TextLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tess {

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

PlainTextBlock TextLabel::block(qreal width) const { return PlainTextBlock(text_, font_, width, maxLines_, wrap_); }

QStringList TextLabel::lines() const { return block(width()).lines(); }

int TextLabel::heightForWidth(int width) const { return static_cast<int>(std::ceil(block(width).height())); }

QSize TextLabel::sizeHint() const {
    const qreal natural = std::ceil(PlainTextBlock(text_, font_, 100000, 0, wrap_).widestLine()) + 1;
    const int width = static_cast<int>(std::min<qreal>(natural, 360));
    return {width, heightForWidth(width)};
}

QSize TextLabel::minimumSizeHint() const {
    return {20, static_cast<int>(std::ceil(QFontMetricsF(font_).lineSpacing()))};
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color_.resolve(this));
    block(width()).paint(painter, QPointF(0, 0), alignment_);
}

}  // namespace tess
