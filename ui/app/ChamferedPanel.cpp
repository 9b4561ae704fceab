#include "ui/app/ChamferedPanel.h"

#include <QPainter>

namespace tess {

ChamferedPanel::ChamferedPanel(ChamferedCard card, QWidget* parent) : QWidget(parent), card_(std::move(card)) {}

void ChamferedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    card_.paint(painter, this, QRectF(rect()));
}

}  // namespace tess
