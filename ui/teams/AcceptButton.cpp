#include "ui/teams/AcceptButton.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/design/ActivitySpinner.h"
#include "ui/design/SystemColors.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {

AcceptButton::AcceptButton(const QString& text, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), text_(text), spinner_(new ActivitySpinner(this)) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AcceptButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    spinner_->setRunning(busy_ && isVisible());
    update();
}

TessColor AcceptButton::labelColor() {
    return DynamicColor{toSrgb(SystemColors::white()), TessColors::surface().value().dark};
}

QSize AcceptButton::sizeHint() const { return {240, kHeight}; }

QSize AcceptButton::minimumSizeHint() const { return {80, kHeight}; }

FocusRing::Shape AcceptButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = kCornerRadius, .accentFace = true};
}

void AcceptButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::primary().resolve(this));
    const QColor label = labelColor().resolve(this);
    if (busy_) {
        spinner_->paint(painter, QRectF(rect()).center(), 1.0, label);
        return;
    }
    QFont font = TessFont::label();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(label);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void AcceptButton::showEvent(QShowEvent* event) {
    TapTarget::showEvent(event);
    spinner_->setRunning(busy_);
}

void AcceptButton::hideEvent(QHideEvent* event) {
    TapTarget::hideEvent(event);
    spinner_->setRunning(false);
}

}  // namespace tess
