#include "ui/streams/StreamMessageBubble.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/design/PlainTextBlock.h"
#include "ui/design/SystemSymbol.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"

namespace tess {
namespace {

qreal iconSide() { return QFontMetricsF(systemFont(SystemTextStyle::caption)).height(); }

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

StreamMessageBubble::StreamMessageBubble(const StreamMessage& message, qreal width) : message_(message), width_(width) {
    if (message_.sender) {
        senderHeight_ = PlainTextBlock(qs(*message_.sender), TessFont::codeSmall(), textWidth()).height();
    }
    contentHeight_ = PlainTextBlock(qs(message_.content), TessFont::body(), textWidth()).height();
    seqHeight_ = QFontMetricsF(TessFont::codeSmall()).lineSpacing();
    const qreal stack = (message_.sender ? senderHeight_ + kLineSpacing : 0) + contentHeight_ + kLineSpacing + seqHeight_;
    height_ = std::ceil(std::max(stack, iconSide()) + 2 * kPadding);
}

QString StreamMessageBubble::seqLine(std::int64_t seq) { return QStringLiteral("#") + QString::number(seq); }

QStringList StreamMessageBubble::lines() const {
    QStringList lines;
    if (message_.sender) lines << qs(*message_.sender);
    lines << qs(message_.content) << seqLine(message_.seq);
    return lines;
}

qreal StreamMessageBubble::textWidth() const { return std::max<qreal>(1, width_ - 2 * kPadding - kSpacing - iconSide()); }

QRectF StreamMessageBubble::copyRect() const {
    const qreal side = iconSide();
    // A little more than the icon itself, so the tap need not be exact.
    return QRectF(width_ - kPadding - side, kPadding, side, side).adjusted(-6, -6, 6, 6);
}

QRectF StreamMessageBubble::contentRect() const {
    const qreal top = kPadding + (message_.sender ? senderHeight_ + kLineSpacing : 0);
    return {kPadding, top, textWidth(), contentHeight_};
}

void StreamMessageBubble::paint(QPainter& painter, const QPointF& topLeft, bool copied, const QWidget* where) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width_, height_), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::surfaceVariant().resolve(where));

    qreal y = kPadding;
    if (message_.sender) {
        painter.setPen(TessColors::primary().resolve(where));
        PlainTextBlock(qs(*message_.sender), TessFont::codeSmall(), textWidth()).paint(painter, {kPadding, y}, Qt::AlignLeft);
        y += senderHeight_ + kLineSpacing;
    }
    painter.setPen(TessColors::onSurface().resolve(where));
    PlainTextBlock(qs(message_.content), TessFont::body(), textWidth()).paint(painter, {kPadding, y}, Qt::AlignLeft);
    y += contentHeight_ + kLineSpacing;
    painter.setPen(TessColors::onSurfaceDim().resolve(where));
    PlainTextBlock(seqLine(message_.seq), TessFont::codeSmall(), textWidth()).paint(painter, {kPadding, y}, Qt::AlignLeft);

    const qreal side = iconSide();
    SystemSymbol::paint(painter, QRectF(width_ - kPadding - side, kPadding, side, side),
                        copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                        (copied ? TessColors::success() : TessColors::onSurfaceDim()).resolve(where));
    painter.restore();
}

}  // namespace tess
