#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/models/StreamMessage.h"

class QPainter;
class QWidget;

namespace tess {

// One message of the chat list, laid out for a width: the sender (when the feed named one), the
// content and its "#seq" line on a rounded fill, with a copy icon at the trailing top. The chat
// list paints it; the copy mark is the list's per-row flag.
class StreamMessageBubble {
public:
    static constexpr qreal kPadding = 12;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kLineSpacing = 4;
    static constexpr qreal kCornerRadius = 10;

    StreamMessageBubble(const StreamMessage& message, qreal width);

    static QString seqLine(std::int64_t seq);
    // What the bubble shows, top to bottom: the sender when present, the content, the seq line.
    QStringList lines() const;

    qreal height() const { return height_; }
    // Where the copy icon reacts, and where the content lies (the selection editor goes there).
    QRectF copyRect() const;
    QRectF contentRect() const;

    void paint(QPainter& painter, const QPointF& topLeft, bool copied, const QWidget* where) const;

private:
    qreal textWidth() const;

    const StreamMessage& message_;
    qreal width_;
    qreal senderHeight_ = 0;
    qreal contentHeight_ = 0;
    qreal seqHeight_ = 0;
    qreal height_ = 0;
};

}  // namespace tess
