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

qreal seqHeight() { return QFontMetricsF(TessFont::codeSmall()).lineSpacing(); }

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

StreamMessageBubble::StreamMessageBubble(const StreamMessage& message)
    : seq_(message.seq), content_(qs(message.content), TessFont::body()) {
    if (message.sender) sender_.emplace(qs(*message.sender), TessFont::codeSmall());
}

QString StreamMessageBubble::seqLine(std::int64_t seq) { return QStringLiteral("#") + QString::number(seq); }

QStringList StreamMessageBubble::lines(qreal width) {
    QStringList lines;
    if (sender_) lines << sender_->at(textWidth(width)).lines();
    lines << content_.at(textWidth(width)).lines() << seqLine(seq_);
    return lines;
}

qreal StreamMessageBubble::textWidth(qreal width) {
    return std::max<qreal>(1, width - 2 * kPadding - kSpacing - iconSide());
}

qreal StreamMessageBubble::senderHeight(qreal width) {
    return sender_ ? sender_->at(textWidth(width)).height() + kLineSpacing : 0;
}

qreal StreamMessageBubble::height(qreal width) {
    const qreal stack = senderHeight(width) + content_.at(textWidth(width)).height() + kLineSpacing + seqHeight();
    return std::ceil(std::max(stack, iconSide()) + 2 * kPadding);
}

QRectF StreamMessageBubble::copyRect(qreal width) const {
    const qreal side = iconSide();
    // A little more than the icon itself, so the tap need not be exact.
    return QRectF(width - kPadding - side, kPadding, side, side).adjusted(-6, -6, 6, 6);
}

QRectF StreamMessageBubble::contentRect(qreal width) {
    const qreal text = textWidth(width);
    return {kPadding, kPadding + senderHeight(width), text, content_.at(text).height()};
}

bool StreamMessageBubble::isComplete(qreal width) { return content_.at(textWidth(width)).isComplete(); }

bool StreamMessageBubble::layOutMore(qreal width) { return content_.layOutMore(textWidth(width)); }

void StreamMessageBubble::paint(QPainter& painter, const QPointF& topLeft, qreal width, bool copied,
                                const QWidget* where, const QRectF& visible) {
    const qreal text = textWidth(width);
    const qreal bubbleHeight = height(width);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width, bubbleHeight), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, TessColors::surfaceVariant().resolve(where));

    qreal y = kPadding;
    if (sender_) {
        painter.setPen(TessColors::primary().resolve(where));
        sender_->at(text).paint(painter, {kPadding, y}, Qt::AlignLeft);
        y += senderHeight(width);
    }
    painter.setPen(TessColors::onSurface().resolve(where));
    const PlainTextBlock& content = content_.at(text);
    content.paint(painter, {kPadding, y}, Qt::AlignLeft, visible.translated(-topLeft));
    y += content.height() + kLineSpacing;
    painter.setPen(TessColors::onSurfaceDim().resolve(where));
    PlainTextBlock(seqLine(seq_), TessFont::codeSmall(), text).paint(painter, {kPadding, y}, Qt::AlignLeft);

    const qreal side = iconSide();
    SystemSymbol::paint(painter, QRectF(width - kPadding - side, kPadding, side, side),
                        copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                        (copied ? TessColors::success() : TessColors::onSurfaceDim()).resolve(where));
    painter.restore();
}

}  // namespace tess
