#include "widget/WidgetLabel.h"

#include <QFontMetricsF>
#include <QPalette>

#include <cmath>

namespace tess::widget {

WidgetLabel::WidgetLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QLabel(parent), full_(text), designed_(font) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    setText(full_);
}

void WidgetLabel::shrinkToFit(int floorPixelSize) {
    floorPixelSize_ = floorPixelSize;
    updateGeometry();
    fit();
}

QSize WidgetLabel::textSize(const QFont& font) const {
    const QFontMetricsF metrics(font);
    const QMargins margins = contentsMargins();
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(full_))) + margins.left() + margins.right(),
                 static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom());
}

QSize WidgetLabel::sizeHint() const {
    // Asks for its designed size whatever size it is drawn at, so that shrinking never moves the layout.
    return floorPixelSize_ > 0 ? textSize(designed_) : QLabel::sizeHint();
}

QSize WidgetLabel::minimumSizeHint() const {
    if (floorPixelSize_ > 0) {
        QFont smallest = designed_;
        smallest.setPixelSize(floorPixelSize_);
        return QSize(textSize(smallest).width(), textSize(designed_).height());
    }
    // May shrink to nothing but its ellipsis; the text is cut, never the layout.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height());
}

void WidgetLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void WidgetLabel::fit() {
    const int room = contentsRect().width();
    if (floorPixelSize_ <= 0) {
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, room);
        if (shown != text()) setText(shown);
        return;
    }
    QFont drawn = designed_;
    for (int size = designed_.pixelSize();
         size > floorPixelSize_ && QFontMetricsF(drawn).horizontalAdvance(full_) > room; --size) {
        drawn.setPixelSize(size - 1);
    }
    if (drawn != font()) setFont(drawn);
    if (text() != full_) setText(full_);
}

QLabel* makeSymbolLabel(const QString& name, int pixelSize, const QColor& tint, QWidget* parent) {
    auto* label = new QLabel(parent);
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    label->setPixmap(WidgetLook::symbol(name, pixelSize, tint, ratio));
    label->setFixedSize(pixelSize, pixelSize);
    return label;
}

}  // namespace tess::widget
