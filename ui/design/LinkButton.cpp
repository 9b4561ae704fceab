#include "ui/design/LinkButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace tess {

LinkButton::LinkButton(std::vector<Run> runs, const QFont& font, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), runs_(std::move(runs)), font_(font) {
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString LinkButton::text() const {
    QStringList parts;
    for (const Run& run : runs_) parts << run.text;
    return parts.join(u' ');
}

QSize LinkButton::sizeHint() const {
    const QFontMetricsF metrics(font_);
    qreal width = 0;
    for (const Run& run : runs_) width += metrics.horizontalAdvance(run.text);
    if (!runs_.empty()) width += kRunSpacing * static_cast<qreal>(runs_.size() - 1);
    return {static_cast<int>(std::ceil(width)) + 2 * kHorizontalPadding,
            static_cast<int>(std::ceil(metrics.height())) + 2 * kVerticalPadding};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    const QFontMetricsF metrics(font_);
    // The line centred in the control, whatever room the layout gave it.
    const qreal lineWidth = sizeHint().width() - 2 * kHorizontalPadding;
    qreal x = (width() - lineWidth) / 2;
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const Run& run : runs_) {
        painter.setPen(run.color.resolve(this));
        painter.drawText(QPointF(x, baseline), run.text);
        x += metrics.horizontalAdvance(run.text) + kRunSpacing;
    }
}

}  // namespace tess
