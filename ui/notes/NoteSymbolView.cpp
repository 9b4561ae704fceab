#include "ui/notes/NoteSymbolView.h"

#include <QPainter>

#include <cmath>

#include "ui/design/SystemSymbol.h"

namespace tess {

NoteSymbolView::NoteSymbolView(const QString& name, qreal pointSize, TessColor tint, QWidget* parent)
    : QWidget(parent), name_(name), pointSize_(pointSize), tint_(tint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name_);
}

namespace {

qreal fontSize(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 12;
}

}  // namespace

NoteSymbolView::NoteSymbolView(const QString& name, const QFont& font, TessColor tint, QWidget* parent)
    : NoteSymbolView(name, fontSize(font), tint, parent) {}

void NoteSymbolView::setSymbol(const QString& name) {
    if (name == name_) return;
    name_ = name;
    setAccessibleName(name_);
    update();
}

void NoteSymbolView::setTint(TessColor tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

QSize NoteSymbolView::sizeHint() const {
    // A symbol of a font size is about as tall as the font's cap height plus descender room.
    const int side = static_cast<int>(std::ceil(pointSize_ * 1.2));
    return {side, side};
}

void NoteSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SystemSymbol::paint(painter, QRectF(rect()), name_, tint_.resolve(this));
}

}  // namespace tess
