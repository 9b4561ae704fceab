#include "ui/design/BarTextButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tess {

BarTextButton::BarTextButton(const QString& text, const QFont& font, TessColor color, std::function<void()> action,
                             QWidget* parent)
    : TapTarget(std::move(action), parent), text_(text), font_(font), color_(std::move(color)) {
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize BarTextButton::sizeHint() const {
    const QFontMetricsF metrics(font_);
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * kHorizontalPadding,
            static_cast<int>(std::ceil(metrics.height())) + 2 * kVerticalPadding};
}

void BarTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_.resolve(this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace tess
