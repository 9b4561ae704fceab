#include "ui/notes/NoteTextLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace tess {

NoteTextLabel::NoteTextLabel(const QString& text, const QFont& font, TessColor color, QWidget* parent)
    : QLabel(parent), color_(color) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    setFont(font);
    setText(text);
    applyColor();
}

void NoteTextLabel::setColor(TessColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void NoteTextLabel::setOpacity(qreal opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void NoteTextLabel::setSingleLine() {
    singleLine_ = true;
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    updateGeometry();
    update();
}

QSize NoteTextLabel::minimumSizeHint() const {
    if (!singleLine_) return QLabel::minimumSizeHint();
    return {0, QLabel::minimumSizeHint().height()};
}

void NoteTextLabel::applyColor() {
    QColor color = color_.resolve(this);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity_));
    if (palette().color(QPalette::WindowText) == color) return;
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, color);
    setPalette(changed);
}

void NoteTextLabel::paintEvent(QPaintEvent* event) {
    // The light or dark look can change at any time; colours follow it when drawn.
    applyColor();
    if (!singleLine_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

}  // namespace tess
