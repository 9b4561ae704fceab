#include "ui/design/TessSecondaryButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "ui/design/ChamferedShape.h"
#include "ui/design/OutlineStroke.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

TessSecondaryButton::TessSecondaryButton(const QString& title, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), title_(title) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title_);
}

QFont TessSecondaryButton::titleFont() {
    QFont font = TessFont::label();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

void TessSecondaryButton::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
}

QSize TessSecondaryButton::sizeHint() const {
    const qreal text = QFontMetricsF(titleFont()).horizontalAdvance(displayedTitle());
    return {static_cast<int>(std::ceil(text)) + 32, kHeight};
}

QSize TessSecondaryButton::minimumSizeHint() const { return {52, kHeight}; }

FocusRing::Shape TessSecondaryButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::chamfered, .corner = kCornerSize};
}

void TessSecondaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const ChamferedShape shape(kCornerSize);
    painter.save();
    painter.setClipPath(shape.path(bounds));
    painter.fillRect(bounds, TessColors::surfaceVariant().resolve(this));
    painter.setPen(TessColors::onSurface().resolve(this));
    painter.setFont(titleFont());
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, displayedTitle());
    painter.restore();
    QPen outline(TessColors::inputBorder().resolve(this), kOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.strokePath(shape.path(outlineRect(bounds, kOutlineWidth)), outline);
}

}  // namespace tess
