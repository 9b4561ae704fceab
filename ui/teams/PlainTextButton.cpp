#include "ui/teams/PlainTextButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tess {

PlainTextButton::PlainTextButton(const QString& text, const QFont& font, TessColor color, std::function<void()> action,
                                 QWidget* parent)
    : TapTarget(std::move(action), parent), text_(text), font_(font), color_(std::move(color)) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainTextButton::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 8,
            static_cast<int>(std::ceil(metrics.height())) + 8};
}

void PlainTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_.resolve(this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace tess
