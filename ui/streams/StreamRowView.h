#pragma once

#include <QString>

#include "core/models/LocalStream.h"

class QPainter;
class QStyleOptionViewItem;

namespace tess {

class SymbolPictureCache;

// One stream of the tab's list, drawn by the list itself: a dot (dim once expired), the title or
// "Untitled Stream", the expiry line, a chevron. The texts are made once, when the row is made.
class StreamRowView {
public:
    explicit StreamRowView(LocalStream stream);

    static QString titleText(const LocalStream& stream);
    // "Expired", or "expires " and the first ten characters of the expiry as stored.
    static QString expiryText(const LocalStream& stream, bool isExpired);

    const LocalStream& stream() const { return stream_; }
    const QString& title() const { return title_; }
    const QString& expiry() const { return expiry_; }
    bool showsExpired() const { return isExpired_; }
    QString accessibleText() const { return title_; }

    // Every row is as tall as this.
    static int height();
    // Draws the row into `option.rect`, in the look of `option.widget`.
    void paint(QPainter& painter, const QStyleOptionViewItem& option, SymbolPictureCache& symbols) const;

private:
    LocalStream stream_;
    bool isExpired_;
    QString title_;
    QString expiry_;
};

}  // namespace tess
