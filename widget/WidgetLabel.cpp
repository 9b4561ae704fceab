#include "widget/WidgetLabel.h"

#include <QFontMetrics>
#include <QPalette>

namespace tess::widget {

WidgetLabel::WidgetLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QLabel(parent), full_(text) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    setText(full_);
}

QSize WidgetLabel::minimumSizeHint() const {
    // May shrink to nothing but its ellipsis; the text is cut, never the layout.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height());
}

void WidgetLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void WidgetLabel::elide() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, width());
    if (shown != text()) setText(shown);
}

QLabel* makeSymbolLabel(const QString& name, int pixelSize, const QColor& tint, QWidget* parent) {
    auto* label = new QLabel(parent);
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    label->setPixmap(WidgetLook::symbol(name, pixelSize, tint, ratio));
    label->setFixedSize(pixelSize, pixelSize);
    return label;
}

}  // namespace tess::widget
