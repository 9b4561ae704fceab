#include "ui/notes/RoundSymbolButton.h"

#include <QPainter>

#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"

namespace tess {

RoundSymbolButton::RoundSymbolButton(const QString& symbol, std::function<void()> action, QWidget* parent)
    : TapTarget(std::move(action), parent), symbol_(symbol) {
    setFixedSize(kSide, kSide);
}

FocusRing::Shape RoundSymbolButton::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::ellipse};
}

void RoundSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TessColors::surfaceVariant().resolve(this));
    painter.drawEllipse(QRectF(rect()));
    SystemSymbol::paint(painter, QRectF(rect()).adjusted(9, 9, -9, -9), symbol_, TessColors::onSurface().resolve(this));
}

}  // namespace tess
