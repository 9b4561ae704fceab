#include "ui/app/CardButton.h"

#include <QPainter>

namespace tess {

CardButton::CardButton(std::function<void()> action, std::optional<ChamferedCard> card, QWidget* parent)
    : TapTarget(std::move(action), parent), card_(std::move(card)) {}

void CardButton::paintEvent(QPaintEvent*) {
    if (!card_) return;
    QPainter painter(this);
    card_->paint(painter, this, QRectF(rect()));
}

}  // namespace tess
