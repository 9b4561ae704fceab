#include "ui/design/SymbolView.h"

#include <QPainter>

#include <cmath>

#include "ui/design/InterfaceStyleSource.h"

namespace tess {

SymbolView::SymbolView(const QString& name, Side side, TessColor tint, QWidget* parent)
    : QWidget(parent), name_(name), side_(static_cast<int>(std::ceil(side.points))), tint_(tint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A symbol of a font size is about as tall as the font's cap height plus descender room.
SymbolView::SymbolView(const QString& name, qreal pointSize, TessColor tint, QWidget* parent)
    : SymbolView(name, Side{pointSize * 1.2}, tint, parent) {}

namespace {

qreal fontSize(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 12;
}

}  // namespace

SymbolView::SymbolView(const QString& name, const QFont& font, TessColor tint, QWidget* parent)
    : SymbolView(name, fontSize(font), tint, parent) {}

void SymbolView::setSymbol(const QString& name) {
    if (name == name_) return;
    name_ = name;
    update();
}

void SymbolView::setTint(TessColor tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void SymbolView::setGround(TessColor ground) {
    ground_ = std::move(ground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void SymbolView::setOpacity(qreal opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

QSize SymbolView::sizeHint() const { return {side_, side_}; }

void SymbolView::paintEvent(QPaintEvent*) {
    // Looked up once: finding the look walks the widget's ancestors.
    const InterfaceStyle style = InterfaceStyleSource::styleFor(this);
    QPainter painter(this);
    if (ground_) painter.fillRect(rect(), ground_->resolve(style));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    pictures_.paint(painter, QRectF(rect()), name_, tint_.resolve(style));
}

}  // namespace tess
