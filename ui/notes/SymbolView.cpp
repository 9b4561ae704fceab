#include "ui/notes/SymbolView.h"

#include <QPainter>

#include <cmath>

#include "ui/design/SystemSymbol.h"

namespace tess {

SymbolView::SymbolView(const QString& name, TessColor color, qreal size, QWidget* parent)
    : QWidget(parent), name_(name), color_(std::move(color)), size_(size) {
    setFixedSize(sizeHint());
}

void SymbolView::setSymbol(const QString& name, TessColor color) {
    name_ = name;
    color_ = std::move(color);
    update();
}

QSize SymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SystemSymbol::paint(painter, QRectF(rect()), name_, color_.resolve(this));
}

}  // namespace tess
