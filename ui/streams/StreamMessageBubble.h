#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "core/models/StreamMessage.h"
#include "ui/design/TextLayouts.h"

class QPainter;
class QWidget;

namespace tess {

// One message of the chat list: the sender (when the feed named one), the content and its "#seq"
// line on a rounded fill, with a copy icon at the trailing top. It keeps its layouts for the last
// few widths it was measured or drawn at; a long content is laid out a slice at a time
// (layOutMore), its height estimated until then, and only its lines in view are drawn. The chat
// list paints it; the copy mark is the list's per-row flag.
class StreamMessageBubble {
public:
    static constexpr qreal kPadding = 12;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kLineSpacing = 4;
    static constexpr qreal kCornerRadius = 10;

    explicit StreamMessageBubble(const StreamMessage& message);

    static QString seqLine(std::int64_t seq);
    // What the bubble shows at `width`, top to bottom: the sender when present, the content's
    // lines laid out so far, the seq line.
    QStringList lines(qreal width);

    qreal height(qreal width);
    // Where the copy icon reacts, and where the content lies (the selection editor goes there).
    QRectF copyRect(qreal width) const;
    QRectF contentRect(qreal width);

    bool isComplete(qreal width);
    // Lays out one more slice of the content at `width`; false when it was already complete.
    bool layOutMore(qreal width);
    // How many of the content's characters were laid out, at every width so far.
    long long charactersLaidOut() const { return content_.charactersLaidOut(); }

    // Draws the bubble from `topLeft`; of the content, only the lines that meet `visible`.
    void paint(QPainter& painter, const QPointF& topLeft, qreal width, bool copied, const QWidget* where,
               const QRectF& visible);

private:
    static qreal textWidth(qreal width);
    qreal senderHeight(qreal width);

    std::int64_t seq_;
    std::optional<TextLayouts> sender_;
    TextLayouts content_;
};

}  // namespace tess
