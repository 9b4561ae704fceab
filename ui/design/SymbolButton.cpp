#include "ui/design/SymbolButton.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

#include "ui/design/SystemSymbol.h"

namespace tess {

SymbolButton::SymbolButton(const QString& symbol, TessColor tint, qreal symbolSize, std::function<void()> action,
                           QWidget* parent)
    : TapTarget(std::move(action), parent), symbol_(symbol), tint_(std::move(tint)), symbolSize_(symbolSize) {
    setFixedSize(sizeHint());
}

void SymbolButton::setShadow(const QColor& color, qreal blurRadius) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(color);
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
}

void SymbolButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void SymbolButton::setTint(TessColor tint) {
    if (tint == tint_) return;
    tint_ = std::move(tint);
    update();
}

QSize SymbolButton::sizeHint() const {
    // The focus ring runs along the edge, clear of the symbol.
    const int side = static_cast<int>(std::ceil(symbolSize_)) + 2 * FocusRing::kIconMargin;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box((width() - symbolSize_) / 2, (height() - symbolSize_) / 2, symbolSize_, symbolSize_);
    SystemSymbol::paint(painter, box, symbol_, tint_.resolve(this));
}

}  // namespace tess
