#pragma once

#include <QString>

#include "core/models/LocalStream.h"

class QPainter;
class QStyleOptionViewItem;

namespace tess {

class SymbolPictureCache;

// One stream of the tab's list, drawn by the list itself: a dot (dim once expired), the title or
// "Untitled Stream", the expiry line, a chevron. Whether the stream has expired is decided each
// time the row is drawn, so a stream that expires while it is listed shows it at the next paint.
class StreamRowView {
public:
    explicit StreamRowView(LocalStream stream);

    static QString titleText(const LocalStream& stream);
    // "Expired", or "expires " and the first ten characters of the expiry as stored.
    static QString expiryText(const LocalStream& stream, bool isExpired);

    const LocalStream& stream() const { return stream_; }
    const QString& title() const { return title_; }
    bool isExpired(double nowUnixSeconds) const { return stream_.isExpired(nowUnixSeconds); }
    QString accessibleText() const { return title_; }
    // The expiry line as drawn at `nowUnixSeconds`.
    QString accessibleDescription(double nowUnixSeconds) const { return expiryText(stream_, isExpired(nowUnixSeconds)); }

    // Every row is as tall as this.
    static int height();
    // Draws the row into `option.rect`, in the look of `option.widget`, as it is at `nowUnixSeconds`.
    void paint(QPainter& painter, const QStyleOptionViewItem& option, SymbolPictureCache& symbols,
               double nowUnixSeconds) const;

private:
    LocalStream stream_;
    QString title_;
};

}  // namespace tess
