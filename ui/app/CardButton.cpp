#include "ui/app/CardButton.h"

#include <QPainter>

namespace tess {

CardButton::CardButton(std::function<void()> action, std::optional<ChamferedCard> card, QWidget* parent)
    : TapTarget(std::move(action), parent), card_(std::move(card)) {}

FocusRing::Shape CardButton::focusShape() const {
    if (!card_) return TapTarget::focusShape();
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::chamfered, .corner = card_->cornerSize};
}

void CardButton::paintEvent(QPaintEvent*) {
    if (!card_) return;
    QPainter painter(this);
    card_->paint(painter, this, QRectF(rect()));
}

}  // namespace tess
