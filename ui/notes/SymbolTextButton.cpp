#include "ui/notes/SymbolTextButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"

namespace tess {
namespace {
constexpr qreal kSpacing = 8;
}

SymbolTextButton::SymbolTextButton(const QString& symbol, const QString& text, const QFont& font,
                                   TessColor foreground, TessColor fill, std::function<void()> action,
                                   QWidget* parent)
    : TapTarget(std::move(action), parent),
      symbol_(symbol),
      text_(text),
      font_(font),
      foreground_(std::move(foreground)),
      fill_(std::move(fill)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QSize SymbolTextButton::sizeHint() const {
    const QFontMetricsF metrics(font_);
    const qreal content = metrics.height() + kSpacing + metrics.horizontalAdvance(text_);
    return {static_cast<int>(std::ceil(content)) + 32, kHeight};
}

QSize SymbolTextButton::minimumSizeHint() const { return sizeHint(); }

FocusRing::Shape SymbolTextButton::focusShape() const {
    const bool accentFill = fill_.resolve(this) == TessColors::primary().resolve(this);
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = kCornerRadius, .accentFace = accentFill};
}

void SymbolTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill_.resolve(this));

    const QFontMetricsF metrics(font_);
    const qreal symbolSide = metrics.height();
    const qreal textWidth = metrics.horizontalAdvance(text_);
    const qreal total = symbolSide + kSpacing + textWidth;
    const qreal left = (width() - total) / 2;
    const QColor foreground = foreground_.resolve(this);
    SystemSymbol::paint(painter, QRectF(left, (height() - symbolSide) / 2, symbolSide, symbolSide), symbol_,
                        foreground);
    painter.setPen(foreground);
    painter.setFont(font_);
    painter.drawText(QRectF(left + symbolSide + kSpacing, 0, textWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

}  // namespace tess
