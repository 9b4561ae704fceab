#include "ui/design/LinkCopyRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/design/OutlineStroke.h"
#include "ui/design/ReadableText.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {
constexpr qreal kSpacing = 8;
constexpr qreal kIconSide = 18;
}  // namespace

LinkCopyRow::LinkCopyRow(const QString& link, std::function<void()> action, QWidget* parent)
    : LinkCopyRow(link, std::move(action), Look{}, parent) {}

LinkCopyRow::LinkCopyRow(const QString& link, std::function<void()> action, const Look& look, QWidget* parent)
    : TapTarget(std::move(action), parent), link_(link), look_(look),
      readable_(new ReadableText(QStringLiteral("Link"), link, *this,
                                 QMargins(look.padding, look.padding,
                                          look.padding + static_cast<int>(kSpacing + kIconSide), look.padding))) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Not the link: the focus comes here as the link is made, and a reader says a control's
    // description with it each time.
    setAccessibleName(QStringLiteral("Copy link"));
    setCursor(Qt::PointingHandCursor);
}

void LinkCopyRow::setCopied(bool copied) {
    if (copied == copied_) return;
    copied_ = copied;
    update();
}

QString LinkCopyRow::symbol() const {
    return copied_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

qreal LinkCopyRow::textWidth(int width) const { return std::max<qreal>(1, width - 2 * look_.padding - kSpacing - kIconSide); }

PlainTextBlock LinkCopyRow::block() const {
    return PlainTextBlock(link_, TessFont::codeSmall(), textWidth(width()), look_.maxLines, PlainTextBlock::Wrap::anywhere);
}

QStringList LinkCopyRow::lines() const { return block().lines(); }

int LinkCopyRow::heightForWidth(int width) const {
    const PlainTextBlock block(link_, TessFont::codeSmall(), textWidth(width), look_.maxLines, PlainTextBlock::Wrap::anywhere);
    return static_cast<int>(std::ceil(std::max(block.height(), kIconSide))) + 2 * look_.padding;
}

QSize LinkCopyRow::sizeHint() const { return {320, heightForWidth(320)}; }

QSize LinkCopyRow::minimumSizeHint() const { return {120, heightForWidth(120)}; }

FocusRing::Shape LinkCopyRow::focusShape() const {
    return {.area = QRectF(rect()), .kind = FocusRing::Shape::Kind::rounded, .corner = look_.cornerRadius};
}

void LinkCopyRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), look_.cornerRadius, look_.cornerRadius);
    painter.fillPath(shape, look_.fill.resolve(this));
    QColor outline = look_.outline.resolve(this);
    outline.setAlphaF(outline.alphaF() * look_.outlineOpacity);
    QPainterPath outlineShape;
    outlineShape.addRoundedRect(outlineRect(QRectF(rect()), 1), look_.cornerRadius, look_.cornerRadius);
    painter.strokePath(outlineShape, QPen(outline, 1));

    const PlainTextBlock text = block();
    painter.setPen(TessColors::primary().resolve(this));
    text.paint(painter, QPointF(look_.padding, (height() - text.height()) / 2), Qt::AlignLeft);
    const QRectF icon(width() - look_.padding - kIconSide, (height() - kIconSide) / 2, kIconSide, kIconSide);
    SystemSymbol::paint(painter, icon, symbol(),
                        (copied_ ? TessColors::success() : TessColors::onSurfaceVar()).resolve(this));
}

}  // namespace tess
